/*
 * Shows one child of a container as the selected page and hides the others, with `cur_sel_`
 * holding its index. Adding and removing shift indexes, so both remember the selected child by
 * pointer and look its index up again afterwards. A selection asked for before its child exists
 * waits in `initial_sel_` until AddAt can apply it.
 */
#include "uikit/tab_layout.h"

#include "debug_log.h"
#include "uikit/paint_manager.h"
#include "uikit/value_parse.h"

namespace DuiLib {

LPCTSTR CTabLayoutUI::GetClass() const { return _T("TabLayoutUI"); }

LPVOID CTabLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && _tcscmp(pstrName, DUI_CTR_TABLAYOUT) == 0) {
    return this;
  }
  return CContainerUI::GetInterface(pstrName);
}

bool CTabLayoutUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

bool CTabLayoutUI::AddAt(CControlUI* pControl, int iIndex) {
  // Read before the insertion: with page 1 selected, a child added at 0 moves that page to 2.
  CControlUI* selected = GetItemAt(cur_sel_);
  if (!CContainerUI::AddAt(pControl, iIndex)) {
    return false;
  }
  // With nothing selected, a child that is itself visible becomes the page; otherwise the newcomer
  // is hidden.
  if (selected == nullptr && IsOwnVisible(pControl)) {
    cur_sel_ = GetItemIndex(pControl);
  } else {
    pControl->SetVisible(false);
    // The selection stays on the same child, wherever it moved to.
    cur_sel_ = GetItemIndex(selected);
  }
  if (initial_sel_ >= 0 && initial_sel_ < GetCount() && initial_sel_ != cur_sel_) {
    const int wanted = initial_sel_;
    // Cleared first, so that the waiting selection is applied once and later additions do not
    // bring it back.
    initial_sel_ = -1;
    SelectItem(wanted, false);
  }
  return true;
}

bool CTabLayoutUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
  const int index = GetItemIndex(pControl);
  if (index < 0) {
    return false;
  }
  // Fetched while the indexes still hold. After the removal `pControl` is only compared, never
  // dereferenced, since it may have been destroyed.
  CControlUI* selected = GetItemAt(cur_sel_);
  if (!CContainerUI::Remove(pControl, bDoNotDestroy)) {
    return false;
  }
  // Of three children, removing the selected one at 2 selects 1; removing it at 0 selects the next
  // child, now at 0.
  if (GetCount() == 0) {
    cur_sel_ = -1;
  } else if (selected == pControl) {
    // The child that took its place, or the new last one.
    cur_sel_ = index < GetCount() ? index : GetCount() - 1;
    GetItemAt(cur_sel_)->SetVisible(true);
  } else {
    cur_sel_ = GetItemIndex(selected);
  }
  NeedParentUpdate();
  return true;
}

void CTabLayoutUI::RemoveAll() {
  // Reset before the children go, so the index does not point at them during the removal.
  cur_sel_ = -1;
  CContainerUI::RemoveAll();
  NeedParentUpdate();
}

bool CTabLayoutUI::SelectItem(int iIndex, bool bTriggerEvent) {
  if (iIndex < 0 || iIndex >= GetCount()) {
    return false;
  }
  // Selecting the current page again succeeds without a notification or a layout update.
  if (iIndex == cur_sel_) {
    return true;
  }
  const int old_sel = cur_sel_;
  cur_sel_ = iIndex;
  // Hide first, then show: a page's content never sees two pages visible.
  for (int i = 0; i < GetCount(); ++i) {
    if (i != iIndex) {
      GetItemAt(i)->SetVisible(false);
    }
  }
  GetItemAt(iIndex)->SetVisible(true);
  NeedParentUpdate();
  if (bTriggerEvent) {
    // Sent last, when visibility and `cur_sel_` already show the new page; the old index can be
    // -1.
    SendNotify(DUI_MSGTYPE_TABSELECT, static_cast<WPARAM>(cur_sel_), static_cast<LPARAM>(old_sel));
  }
  return true;
}

// A control that is not a child has a negative index, which the overload above refuses.
bool CTabLayoutUI::SelectItem(CControlUI* pControl, bool bTriggerEvent) {
  return SelectItem(GetItemIndex(pControl), bTriggerEvent);
}

void CTabLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // Only the selected child is visible; the plain container rules place it.
  CContainerUI::SetPos(rc, bNeedInvalidate);
}

void CTabLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName != nullptr && _tcscmp(pstrName, L"selectedid") == 0) {
    int v = 0;
    if (!ParseIntValue(pstrValue, v) || v < 0) {
      detail::ReportMalformedAttribute(this, pstrName, pstrValue);
      return;
    }
    // Markup can name a page before the children are added, so an index out of range is kept and
    // not reported.
    if (!SelectItem(v, false)) {
      initial_sel_ = v;  // the child is not there yet
    }
    return;
  }
  CContainerUI::SetAttribute(pstrName, pstrValue);
}

}  // namespace DuiLib
