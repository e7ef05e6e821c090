/*
 * Paints a control in layers: background colour, background image, status image, text and finally
 * the border. DoPaint sets the order, and derived classes fill in or replace single steps.
 */
#include "uikit/control.h"
#include "uikit/paint_manager.h"

namespace DuiLib {

void CControlUI::DoPaint(IPainterUI& painter, const RECT& rcPaint) {
  CDuiRect area = rc_item_;
  // The intersection only decides whether to paint at all; the steps below work with the full
  // rc_item_.
  if (!area.Intersect(rcPaint)) {
    return;
  }
  PaintBkColor(painter);
  PaintBkImage(painter);
  PaintStatusImage(painter);
  PaintText(painter);
  PaintBorder(painter);
}

void CControlUI::PaintBkColor(IPainterUI& painter) {
  if (bk_color_ != 0) {
    painter.FillRect(rc_item_, bk_color_);
  }
}

void CControlUI::PaintBkImage(IPainterUI& painter) {
  if (!bk_image_.IsEmpty()) {
    DrawImage(painter, bk_image_);
  }
}

void CControlUI::PaintStatusImage(IPainterUI& painter) {}

void CControlUI::PaintText(IPainterUI& painter) {}

void CControlUI::PaintBorder(IPainterUI& painter) {
  if (border_size_ <= 0) {
    return;
  }
  // The focus colour is used only while focused and when it is not 0; otherwise the normal border
  // colour applies.
  const DWORD color = focused_ && focus_border_color_ != 0 ? focus_border_color_ : border_color_;
  if (color != 0) {
    painter.DrawBorder(rc_item_, border_size_, color);
  }
}

bool CControlUI::DrawImage(IPainterUI& painter, const CDuiString& sImage) {
  if (manager_ == nullptr || sImage.IsEmpty()) {
    return false;
  }
  TDrawInfo info;
  if (!ParseImageDescription(sImage, info)) {
    return false;
  }
  const TImageInfo* image = manager_->GetImageEx(info.sFile);
  if (image == nullptr) {
    return false;
  }
  RECT dest = rc_item_;
  if (info.bHasDest) {
    // Both corners count from the control's top left: at left 100, a destination from 5 to 25
    // becomes 105 to 125.
    dest = {rc_item_.left + info.rcDest.left, rc_item_.top + info.rcDest.top, rc_item_.left + info.rcDest.right,
            rc_item_.top + info.rcDest.bottom};
  }
  // Without a source rectangle the whole image is used.
  RECT source = info.bHasSource ? info.rcSource : RECT{0, 0, image->nX, image->nY};
  painter.DrawImage(*image, dest, source, info);
  return true;
}

}  // namespace DuiLib
