/*
 * Keeps an ordered list of child controls and passes layout, visibility, manager changes, searches
 * and painting on to them. The order of items_ matters twice: painting runs from first to last, so
 * later children cover earlier ones, and a top-first search walks the list backwards. Changes to
 * the list or the layout settings call NeedUpdate, while SetPos is what actually places the
 * children. With auto_destroy_ set the container deletes its children, otherwise it only detaches
 * them.
 */
#include "uikit/container.h"

#include <algorithm>

#include "debug_log.h"
#include "find_procs.h"
#include "layout_math.h"
#include "uikit/paint_manager.h"
#include "uikit/value_parse.h"

namespace DuiLib {

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
  // Empties the member before the first child goes, so code that runs during a child's destruction
  // finds an empty container and no deleted entries.
  std::vector<CControlUI*> items = std::move(items_);
  items_.clear();
  for (CControlUI* item : items) {
    if (auto_destroy_) {
      delete item;
    } else {
      // This child outlives the container: it keeps its manager but loses the parent pointer,
      // which would otherwise dangle.
      item->SetManager(item->GetManager(), nullptr, false);
    }
  }
}

LPCTSTR CContainerUI::GetClass() const { return _T("ContainerUI"); }

LPVOID CContainerUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && _tcscmp(pstrName, DUI_CTR_CONTAINER) == 0) {
    return this;
  }
  return CControlUI::GetInterface(pstrName);
}

CControlUI* CContainerUI::GetItemAt(int iIndex) const {
  if (iIndex < 0 || iIndex >= GetCount()) {
    return nullptr;
  }
  return items_[static_cast<size_t>(iIndex)];
}

int CContainerUI::GetItemIndex(CControlUI* pControl) const {
  auto it = std::find(items_.begin(), items_.end(), pControl);
  return pControl == nullptr || it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

bool CContainerUI::SetItemIndex(CControlUI* pControl, int iIndex) {
  const int from = GetItemIndex(pControl);
  if (from < 0 || iIndex < 0 || iIndex >= GetCount()) {
    return false;
  }
  // iIndex is the final position, counted after the removal. Moving A to 2 in A, B, C leaves B, C
  // and inserts at the end, giving B, C, A. The check against the full count keeps that insert in
  // bounds.
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + iIndex, pControl);
  NeedUpdate();
  return true;
}

int CContainerUI::GetCount() const { return static_cast<int>(items_.size()); }

bool CContainerUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
  // An index equal to the count appends. A control already listed is refused, because a second
  // entry would be deleted twice on teardown.
  if (pControl == nullptr || pControl == this || iIndex < 0 || iIndex > GetCount() || GetItemIndex(pControl) >= 0) {
    return false;
  }
  items_.insert(items_.begin() + iIndex, pControl);
  // With a manager the child is attached through InitControls. Without one only the parent is
  // recorded, and a later SetManager on this container hands the manager down.
  if (manager_ != nullptr) {
    manager_->InitControls(pControl, this);
  } else {
    pControl->SetManager(nullptr, this, false);
  }
  // The child hears what this container's visibility means for it.
  const bool visible = IsVisible();
  // A visible container steps in only when the child itself wants to be shown but is still held
  // back by a state an earlier parent left on it.
  if (!visible || (IsOwnVisible(pControl) && !pControl->IsVisible())) {
    pControl->SetInternVisible(visible);
  }
  NeedUpdate();
  return true;
}

bool CContainerUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
  const int index = GetItemIndex(pControl);
  if (index < 0) {
    return false;
  }
  // Unlinked before it is destroyed or detached, so searches and layout can no longer reach it
  // through this container.
  items_.erase(items_.begin() + index);
  NeedUpdate();
  if (bDoNotDestroy || !auto_destroy_) {
    pControl->SetManager(nullptr, nullptr, false);
  } else {
    DestroyChild(pControl);
  }
  return true;
}

bool CContainerUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
  CControlUI* item = GetItemAt(iIndex);
  return item != nullptr && Remove(item, bDoNotDestroy);
}

void CContainerUI::RemoveAll() {
  // The list is taken out first, so the container already reads as empty while its children go.
  // One layout request at the end covers them all.
  std::vector<CControlUI*> items = std::move(items_);
  items_.clear();
  for (CControlUI* item : items) {
    if (auto_destroy_) {
      DestroyChild(item);
    } else {
      item->SetManager(nullptr, nullptr, false);
    }
  }
  NeedUpdate();
}

void CContainerUI::DestroyChild(CControlUI* pControl) {
  // During dispatch the control may still be in use further up the call stack, so the manager gets
  // it for delayed cleanup. Otherwise it is deleted at once and the caller's pointer is dead on
  // return.
  if (manager_ != nullptr && manager_->IsDispatching()) {
    manager_->AddDelayedCleanup(pControl);
  } else {
    delete pControl;
  }
}

CControlUI* CContainerUI::FindSubControl(LPCTSTR pstrSubControlName) {
  if (pstrSubControlName == nullptr) {
    return nullptr;
  }
  // Searches each child's subtree in list order and does not test the container itself.
  // UIFIND_ME_FIRST makes a matching child win over its own descendants.
  for (size_t i = 0; i < items_.size(); ++i) {
    CControlUI* found = items_[i]->FindControl(detail::FindControlByName, const_cast<LPTSTR>(pstrSubControlName),
                                               UIFIND_ALL | UIFIND_ME_FIRST);
    if (found != nullptr) {
      return found;
    }
  }
  return nullptr;
}

void CContainerUI::SetInset(RECT rcInset) {
  rc_inset_ = rcInset;
  NeedUpdate();
}

void CContainerUI::SetChildPadding(int iPadding) {
  child_padding_ = iPadding < 0 ? 0 : iPadding;
  NeedUpdate();
}

void CContainerUI::SetVisible(bool bVisible) {
  if (IsOwnVisible(this) == bVisible) {
    return;
  }
  CControlUI::SetVisible(bVisible);
  // Children get the effective state, not bVisible: showing a container whose own parent is hidden
  // still passes false down.
  const bool visible = IsVisible();
  for (size_t i = 0; i < items_.size(); ++i) {
    items_[i]->SetInternVisible(visible);
  }
}

void CContainerUI::SetInternVisible(bool bVisible) {
  CControlUI::SetInternVisible(bVisible);
  // There is no early return for an unchanged value, so the state is pushed through the whole
  // subtree on every call.
  const bool visible = IsVisible();
  for (size_t i = 0; i < items_.size(); ++i) {
    items_[i]->SetInternVisible(visible);
  }
}

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  // Children first: a container's Init may look for its children ready.
  for (size_t i = 0; i < items_.size(); ++i) {
    items_[i]->SetManager(pManager, this, bInit);
  }
  CControlUI::SetManager(pManager, pParent, bInit);
}

RECT CContainerUI::GetInnerRect() const {
  return {rc_item_.left + rc_inset_.left, rc_item_.top + rc_inset_.top, rc_item_.right - rc_inset_.right,
          rc_item_.bottom - rc_inset_.bottom};
}

void CContainerUI::SetFloatPos(CControlUI* pControl) {
  const SIZE xy = pControl->GetFixedXY();
  RECT rc;
  // Floating children are measured from the container's outer corner, not from the inset area: a
  // container at left 50 and an offset of 10 put the child at 60. A fixed size of 0 yields an
  // empty rectangle.
  rc.left = rc_item_.left + xy.cx;
  rc.top = rc_item_.top + xy.cy;
  rc.right = rc.left + pControl->GetFixedWidth();
  rc.bottom = rc.top + pControl->GetFixedHeight();
  pControl->SetPos(rc, false);
}

void CContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  // Children that do not float all start from the same inner rectangle, so they lie on top of one
  // another. The base SetPos must run first, as GetInnerRect reads the rc_item_ it stores.
  const RECT inner = GetInnerRect();
  for (size_t i = 0; i < items_.size(); ++i) {
    CControlUI* item = items_[i];
    // Hidden children keep their last rectangle and are placed by the next SetPos after they are
    // shown.
    if (!item->IsVisible()) {
      continue;
    }
    if (item->IsFloat()) {
      SetFloatPos(item);
      continue;
    }
    const RECT pad = item->GetPadding();
    RECT child = {inner.left + pad.left, inner.top + pad.top, inner.right - pad.right, inner.bottom - pad.bottom};
    const SIZE wanted = item->EstimateSize({child.right - child.left, child.bottom - child.top});
    // A wish of 0 leaves the child stretched over the padded area, without clamping. With inner
    // left 0, left padding 10 and a wish of 30 that the clamp leaves alone, the child spans 10 to
    // 40.
    if (wanted.cx > 0) {
      child.right = child.left + detail::ClampWidth(item, wanted.cx);
    }
    if (wanted.cy > 0) {
      child.bottom = child.top + detail::ClampHeight(item, wanted.cy);
    }
    item->SetPos(child, false);
  }
}

void CContainerUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr) {
    return;
  }
  bool ok = true;
  if (_tcscmp(pstrName, L"inset") == 0) {
    RECT rc;
    if ((ok = ParseRectValue(pstrValue, rc))) {
      SetInset(rc);
    }
  } else if (_tcscmp(pstrName, L"childpadding") == 0) {
    int v = 0;
    // Negative values are rejected here so that they get reported; SetChildPadding alone would
    // quietly turn them into 0.
    if ((ok = ParseIntValue(pstrValue, v) && v >= 0)) {
      SetChildPadding(v);
    }
  } else if (_tcscmp(pstrName, L"textcolor") == 0) {
    DWORD color = 0;
    if ((ok = ParseColorValue(pstrValue, color))) {
      text_color_ = color;
      Invalidate();
    }
  } else if (_tcscmp(pstrName, L"font") == 0) {
    int index = -1;
    if ((ok = ParseIntValue(pstrValue, index) && index >= 0)) {
      text_font_ = index;
      Invalidate();
    }
  } else if (_tcscmp(pstrName, L"textpadding") == 0) {
    RECT rc;
    if ((ok = ParseRectValue(pstrValue, rc))) {
      rc_text_padding_ = rc;
      Invalidate();
    }
  } else if (_tcscmp(pstrName, L"mousechild") == 0) {
    bool v = true;
    if ((ok = ParseBoolValue(pstrValue, v))) {
      SetMouseChildEnabled(v);
    }
  } else {
    // The base class reports its own malformed values, so ok stays true here and nothing is
    // reported twice.
    CControlUI::SetAttribute(pstrName, pstrValue);
  }
  if (!ok) {
    detail::ReportMalformedAttribute(this, pstrName, pstrValue);
  }
}

void CContainerUI::PaintText(IPainterUI& painter) {
  // A colour of 0 means no text is drawn, whatever the text holds.
  if (text_color_ == 0 || text_.IsEmpty()) {
    return;
  }
  RECT rc = rc_item_;
  rc.left += rc_text_padding_.left;
  rc.top += rc_text_padding_.top;
  rc.right -= rc_text_padding_.right;
  rc.bottom -= rc_text_padding_.bottom;
  // Padding can use up the whole rectangle: at width 20, paddings of 12 on both sides cross over
  // and drawing is skipped.
  if (rc.right <= rc.left || rc.bottom <= rc.top) {
    return;
  }
  painter.DrawText(rc, text_, text_color_, text_font_,
                   DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
  if (Proc == nullptr) {
    return nullptr;
  }
  if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible()) {
    return nullptr;
  }
  if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled()) {
    return nullptr;
  }
  const bool hit_test = (uFlags & UIFIND_HITTEST) != 0;
  // The point must lie inside the container, so a child that sticks out of it cannot be hit there.
  if (hit_test && (pData == nullptr || !rc_item_.Contains(*static_cast<const POINT*>(pData)))) {
    return nullptr;
  }
  // In a hit test the two mouse flags act separately: a container with its own mouse input off can
  // still yield its children, and one with mouse_child_enabled_ off can still yield itself.
  const bool self_eligible = !hit_test || mouse_enabled_;
  if ((uFlags & UIFIND_ME_FIRST) != 0 && self_eligible) {
    if (CControlUI* found = Proc(this, pData)) {
      return found;
    }
  }
  if (!hit_test || mouse_child_enabled_) {
    const int count = GetCount();
    const bool top_first = (uFlags & UIFIND_TOP_FIRST) != 0;
    for (int n = 0; n < count; ++n) {
      const int i = top_first ? count - 1 - n : n;
      // Proc is the caller's code and could shrink the list while the loop runs, so the index is
      // checked against the current count and not the one taken at the start.
      if (i >= GetCount()) {
        continue;
      }
      if (CControlUI* found = items_[static_cast<size_t>(i)]->FindControl(Proc, pData, uFlags)) {
        return found;
      }
    }
  }
  // Without UIFIND_ME_FIRST the container is the last candidate, after its whole subtree.
  if ((uFlags & UIFIND_ME_FIRST) == 0 && self_eligible) {
    return Proc(this, pData);
  }
  return nullptr;
}

void CContainerUI::DoPaint(IPainterUI& painter, const RECT& rcPaint) {
  CDuiRect area = rc_item_;
  if (!area.Intersect(rcPaint)) {
    return;
  }
  // The container paints itself first, border included, so children are drawn over it. They
  // receive the clipped area, which lets those outside it skip their painting.
  CControlUI::DoPaint(painter, rcPaint);
  for (size_t i = 0; i < items_.size(); ++i) {
    CControlUI* item = items_[i];
    if (item->IsVisible()) {
      item->DoPaint(painter, area);
    }
  }
}

}  // namespace DuiLib
