/*
 * Gives a button a lasting selected state and lets options that share a group name exclude each
 * other. Activation and the "selected" attribute both go through Selected, which stores the new
 * state, clears the other group members, repaints and, if asked, notifies.
 */
#include "uikit/option.h"

#include "debug_log.h"
#include "uikit/value_parse.h"

namespace DuiLib {

namespace {

struct GroupQuery {
  const CDuiString* group;
  COptionUI* except;
};

// Unselects every other option of the group it meets; never stops the walk.
CControlUI* CALLBACK UnselectGroupMember(CControlUI* pThis, LPVOID pData) {
  auto* query = static_cast<GroupQuery*>(pData);
  auto* option = static_cast<COptionUI*>(pThis->GetInterface(DUI_CTR_OPTION));
  if (option != nullptr && option != query->except && option->IsSelected() && *query->group == option->GetGroup()) {
    option->Selected(false);
  }
  return nullptr;
}

}  // namespace

LPCTSTR COptionUI::GetClass() const { return _T("OptionUI"); }

LPVOID COptionUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && _tcscmp(pstrName, DUI_CTR_OPTION) == 0) {
    return this;
  }
  return CButtonUI::GetInterface(pstrName);
}

bool COptionUI::Activate() {
  if (!CControlUI::Activate()) {
    return false;
  }
  // Activating a grouped option only turns it on, so a second click cannot leave the group without
  // a choice. An ungrouped option toggles.
  if (!group_.IsEmpty()) {
    Selected(true);
  } else {
    Selected(!selected_);
  }
  return true;
}

void COptionUI::SetGroup(LPCTSTR pStrGroupName) {
  group_ = pStrGroupName;
  if (selected_) {
    Selected(true, false);
  }
}

void COptionUI::Selected(bool bSelected, bool bTriggerEvent) {
  if (selected_ == bSelected) {
    return;
  }
  selected_ = bSelected;
  if (selected_ && !group_.IsEmpty()) {
    // Group members may sit in different containers, so the search starts at the topmost ancestor.
    // Members cleared on the way do not start a walk of their own, because only selecting does.
    CControlUI* top = this;
    while (top->GetParent() != nullptr) {
      top = top->GetParent();
    }
    GroupQuery query{&group_, this};
    top->FindControl(UnselectGroupMember, &query, UIFIND_ALL);
  }
  Invalidate();
  if (bTriggerEvent) {
    SendNotify(DUI_MSGTYPE_SELECTCHANGED);
  }
}

CDuiString COptionUI::GetStateImage() const {
  // A disabled option falls back to the button's own state images, even while selected.
  if (selected_ && IsEnabled() && !selected_image_.IsEmpty()) {
    return selected_image_;
  }
  return CButtonUI::GetStateImage();
}

void COptionUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr) {
    return;
  }
  if (_tcscmp(pstrName, L"group") == 0) {
    SetGroup(pstrValue);
  } else if (_tcscmp(pstrName, L"selected") == 0) {
    bool v = false;
    if (ParseBoolValue(pstrValue, v)) {
      Selected(v, false);
    } else {
      detail::ReportMalformedAttribute(this, pstrName, pstrValue);
    }
  } else if (_tcscmp(pstrName, L"selectedimage") == 0) {
    SetSelectedImage(pstrValue);
  } else {
    CButtonUI::SetAttribute(pstrName, pstrValue);
  }
}

}  // namespace DuiLib
