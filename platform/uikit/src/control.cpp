/*
 * Holds the state shared by the controls and turns changes to it into repaint or layout requests
 * to the manager. Setters for looks call Invalidate, those that affect placement go through
 * NeedParentUpdate, and without a manager such a request only leaves its mark in the fields.
 * SetManager links a control to its manager and parent and runs its one-time initialisation. A
 * control that becomes hidden or disabled gives up the focus if it holds it.
 */
#include "uikit/control.h"

#include "uikit/paint_manager.h"

namespace DuiLib {

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
  // Derived parts are already destroyed when this runs, so virtual calls made by an OnDestroy
  // handler reach the CControlUI versions. ReapObjects follows so that the manager can drop what
  // it holds on this control.
  OnDestroy(this);
  if (manager_ != nullptr) {
    manager_->ReapObjects(this);
  }
}

CDuiString CControlUI::GetName() const { return name_; }

void CControlUI::SetName(LPCTSTR pstrName) { name_ = pstrName; }

LPCTSTR CControlUI::GetClass() const { return _T("ControlUI"); }

LPVOID CControlUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && _tcscmp(pstrName, DUI_CTR_CONTROL) == 0) {
    return this;
  }
  return nullptr;
}

CPaintManagerUI* CControlUI::GetManager() const { return manager_; }

CControlUI* CControlUI::GetParent() const { return parent_; }

void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  // The old manager has to let go of the control before the pointer is replaced. Setting the same
  // manager again, for example to change the parent, skips this.
  if (manager_ != nullptr && manager_ != pManager) {
    manager_->ReapObjects(this);
  }
  manager_ = pManager;
  parent_ = pParent;
  // Initialisation happens once in a control's life, even if it later moves to another manager.
  // Both flags are set before the calls they guard, so a nested SetManager cannot start it again.
  // The defaults are applied before Init, which can therefore rely on them.
  if (bInit && manager_ != nullptr && !initialized_) {
    if (class_defaults_pending_) {
      class_defaults_pending_ = false;
      if (LPCTSTR defaults = manager_->GetDefaultAttributeList(GetClass())) ApplyAttributeList(defaults);
    }
    initialized_ = true;
    Init();
  }
}

CDuiString CControlUI::GetText() const { return text_; }

void CControlUI::SetText(LPCTSTR pstrText) {
  if (text_ == pstrText) {
    return;
  }
  text_ = pstrText;
  Invalidate();
}

CDuiString CControlUI::GetToolTip() const { return tooltip_; }

void CControlUI::SetToolTip(LPCTSTR pstrText) { tooltip_ = pstrText; }

void CControlUI::SetBkColor(DWORD dwBackColor) {
  if (bk_color_ == dwBackColor) {
    return;
  }
  bk_color_ = dwBackColor;
  Invalidate();
}

void CControlUI::SetBkImage(LPCTSTR pStrImage) {
  if (bk_image_ == pStrImage) {
    return;
  }
  bk_image_ = pStrImage;
  Invalidate();
}

void CControlUI::SetBorderColor(DWORD dwBorderColor) {
  border_color_ = dwBorderColor;
  Invalidate();
}

void CControlUI::SetFocusBorderColor(DWORD dwBorderColor) {
  focus_border_color_ = dwBorderColor;
  Invalidate();
}

void CControlUI::SetBorderSize(int nSize) {
  // Negative sizes become 0, which PaintBorder treats as no border.
  border_size_ = nSize < 0 ? 0 : nSize;
  Invalidate();
}

void CControlUI::SetBorderRound(SIZE cxyRound) {
  border_round_ = cxyRound;
  Invalidate();
}

// visible_ is the control's own wish and intern_visible_ is what its container imposes; both must
// be true.
bool CControlUI::IsVisible() const { return visible_ && intern_visible_; }

void CControlUI::SetVisible(bool bVisible) {
  if (visible_ == bVisible) {
    return;
  }
  // Only a change of the effective state needs a new layout. If the container already hides the
  // control, toggling visible_ leaves IsVisible false both times and nothing is requested.
  const bool was_visible = IsVisible();
  visible_ = bVisible;
  if (!IsVisible() && manager_ != nullptr && manager_->GetFocus() == this) {
    manager_->SetFocus(nullptr);
  }
  if (IsVisible() != was_visible) {
    NeedParentUpdate();
  }
}

// Asks for no layout itself; in a container this call is part of a larger change that requests it.
void CControlUI::SetInternVisible(bool bVisible) {
  intern_visible_ = bVisible;
  if (!IsVisible() && manager_ != nullptr && manager_->GetFocus() == this) {
    manager_->SetFocus(nullptr);
  }
}

bool CControlUI::IsEnabled() const { return enabled_; }

void CControlUI::SetEnabled(bool bEnable) {
  if (enabled_ == bEnable) {
    return;
  }
  enabled_ = bEnable;
  // A disabled control must not keep the focus, so it is released before the repaint.
  if (!enabled_ && manager_ != nullptr && manager_->GetFocus() == this) {
    manager_->SetFocus(nullptr);
  }
  Invalidate();
}

bool CControlUI::IsMouseEnabled() const { return mouse_enabled_; }

void CControlUI::SetMouseEnabled(bool bEnable) { mouse_enabled_ = bEnable; }

bool CControlUI::IsKeyboardEnabled() const { return keyboard_enabled_; }

void CControlUI::SetKeyboardEnabled(bool bEnable) { keyboard_enabled_ = bEnable; }

bool CControlUI::IsFocused() const { return focused_; }

void CControlUI::SetFocus() {
  if (manager_ != nullptr) {
    manager_->SetFocus(this);
  }
}

bool CControlUI::IsFloat() const { return float_; }

void CControlUI::SetFloat(bool bFloat) {
  if (float_ == bFloat) {
    return;
  }
  float_ = bFloat;
  NeedParentUpdate();
}

bool CControlUI::IsContextMenuUsed() const { return menu_used_; }

void CControlUI::SetContextMenuUsed(bool bMenuUsed) { menu_used_ = bMenuUsed; }

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

const CDuiString& CControlUI::GetUserData() const { return user_data_; }

void CControlUI::SetUserData(LPCTSTR pstrText) { user_data_ = pstrText; }

UINT_PTR CControlUI::GetTag() const { return tag_; }

void CControlUI::SetTag(UINT_PTR pTag) { tag_ = pTag; }

CControlUI* CControlUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
  if (Proc == nullptr) {
    return nullptr;
  }
  if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible()) {
    return nullptr;
  }
  if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled()) {
    return nullptr;
  }
  // With UIFIND_HITTEST pData must point to a POINT, and Proc then receives that same pointer.
  if ((uFlags & UIFIND_HITTEST) != 0) {
    if (!mouse_enabled_ || pData == nullptr || !rc_item_.Contains(*static_cast<const POINT*>(pData))) {
      return nullptr;
    }
  }
  return Proc(this, pData);
}

void CControlUI::Invalidate() {
  // A hidden control requests no repaint, so a caller that hides a control has to get its area
  // redrawn some other way.
  if (!IsVisible() || manager_ == nullptr) {
    return;
  }
  manager_->Invalidate(rc_item_);
}

void CControlUI::NeedUpdate() {
  // The flag is set even when the control is hidden or has no manager; SetPos clears it.
  update_needed_ = true;
  if (!IsVisible() || manager_ == nullptr) {
    return;
  }
  manager_->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
  // Size and visibility wishes affect the siblings too, so the parent is the one to lay out again.
  // A control without a parent marks itself.
  if (parent_ != nullptr) {
    parent_->NeedUpdate();
  } else {
    NeedUpdate();
  }
  // NeedUpdate stops early in a hidden parent, so the manager is asked directly as well.
  if (manager_ != nullptr) {
    manager_->NeedUpdate();
  }
}

void CControlUI::Init() {
  // The class's own DoInit comes before the OnInit handlers, which thus see a control that is set
  // up.
  DoInit();
  OnInit(this);
}

void CControlUI::DoInit() {}

bool CControlUI::SetTimer(UINT nTimerID, UINT nElapse) {
  // Timers belong to the manager, so this returns false for a control that is not attached yet.
  return manager_ != nullptr && manager_->SetTimer(this, nTimerID, nElapse);
}

void CControlUI::KillTimer(UINT nTimerID) {
  if (manager_ != nullptr) {
    manager_->KillTimer(this, nTimerID);
  }
}

}  // namespace DuiLib
