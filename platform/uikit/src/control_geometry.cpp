// Position and layout wishes of a control.
#include "uikit/control.h"

namespace DuiLib {

const RECT& CControlUI::GetPos() const { return rc_item_; }

void CControlUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // A reversed rectangle collapses to zero size at its left or top edge: left 40 and right 30
  // become 40 and 40.
  if (rc.right < rc.left) {
    rc.right = rc.left;
  }
  if (rc.bottom < rc.top) {
    rc.bottom = rc.top;
  }
  const CDuiRect old = rc_item_;
  const bool moved = old.left != rc.left || old.top != rc.top || old.right != rc.right || old.bottom != rc.bottom;
  // Invalidate works on rc_item_, so it is called once before the change for the old area and once
  // after it for the new one.
  if (bNeedInvalidate && moved) {
    Invalidate();
  }
  rc_item_ = rc;
  // Cleared even if nothing moved, since being placed is what answers the layout request.
  update_needed_ = false;
  if (bNeedInvalidate && moved) {
    Invalidate();
  }
  // OnSize fires for a pure move as well, and only after the new rectangle is stored.
  if (moved) {
    OnSize(this);
  }
}

int CControlUI::GetWidth() const { return rc_item_.right - rc_item_.left; }

int CControlUI::GetHeight() const { return rc_item_.bottom - rc_item_.top; }

int CControlUI::GetX() const { return rc_item_.left; }

int CControlUI::GetY() const { return rc_item_.top; }

RECT CControlUI::GetPadding() const { return rc_padding_; }

void CControlUI::SetPadding(RECT rcPadding) {
  rc_padding_ = rcPadding;
  NeedParentUpdate();
}

SIZE CControlUI::GetFixedXY() const { return fixed_xy_; }

void CControlUI::SetFixedXY(SIZE szXY) {
  fixed_xy_ = szXY;
  // The offset matters only to floating controls, so others store it without a new layout.
  if (float_) {
    NeedParentUpdate();
  }
}

int CControlUI::GetFixedWidth() const { return fixed_size_.cx; }

void CControlUI::SetFixedWidth(int cx) {
  // Negative sizes are ignored and the old value stays; 0 is accepted and means no fixed size to
  // the container's layout.
  if (cx < 0) {
    return;
  }
  fixed_size_.cx = cx;
  NeedParentUpdate();
}

int CControlUI::GetFixedHeight() const { return fixed_size_.cy; }

void CControlUI::SetFixedHeight(int cy) {
  if (cy < 0) {
    return;
  }
  fixed_size_.cy = cy;
  NeedParentUpdate();
}

int CControlUI::GetMinWidth() const { return min_size_.cx; }

void CControlUI::SetMinWidth(int cx) {
  if (cx < 0) {
    return;
  }
  min_size_.cx = cx;
  NeedParentUpdate();
}

int CControlUI::GetMaxWidth() const { return max_size_.cx; }

void CControlUI::SetMaxWidth(int cx) {
  if (cx < 0) {
    return;
  }
  max_size_.cx = cx;
  NeedParentUpdate();
}

int CControlUI::GetMinHeight() const { return min_size_.cy; }

void CControlUI::SetMinHeight(int cy) {
  if (cy < 0) {
    return;
  }
  min_size_.cy = cy;
  NeedParentUpdate();
}

int CControlUI::GetMaxHeight() const { return max_size_.cy; }

void CControlUI::SetMaxHeight(int cy) {
  if (cy < 0) {
    return;
  }
  max_size_.cy = cy;
  NeedParentUpdate();
}

// Ignores the available space and returns the fixed size, where a 0 lets the container stretch the
// control.
SIZE CControlUI::EstimateSize(SIZE szAvailable) { return fixed_size_; }

}  // namespace DuiLib
