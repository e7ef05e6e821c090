/*
 * Turns mouse, keyboard and focus events into the press state of a clickable label and picks the
 * image and text colour that match it. DoEvent keeps the state bits in button_state_, and both
 * input paths end in Activate, which sends the click notification. Painting reads the bits back
 * through GetButtonState, which adds the disabled bit from IsEnabled instead of storing it.
 */
#include "uikit/button.h"

#include "debug_log.h"
#include "uikit/paint_manager.h"
#include "uikit/value_parse.h"

namespace DuiLib {

CButtonUI::CButtonUI() { text_style_ = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

LPCTSTR CButtonUI::GetClass() const { return _T("ButtonUI"); }

// Matches the button name exactly, then lets the label answer for its own names. The result is an
// untyped CButtonUI pointer, so a caller must cast it back to that type.
LPVOID CButtonUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && _tcscmp(pstrName, DUI_CTR_BUTTON) == 0) {
    return this;
  }
  return CLabelUI::GetInterface(pstrName);
}

UINT CButtonUI::GetButtonState() const { return button_state_ | (IsEnabled() ? 0u : UINT{UISTATE_DISABLED}); }

// The base decides first whether activation is allowed; when it refuses, no click is sent.
bool CButtonUI::Activate() {
  if (!CLabelUI::Activate()) {
    return false;
  }
  SendNotify(DUI_MSGTYPE_CLICK);
  return true;
}

void CButtonUI::SetEnabled(bool bEnable) {
  CLabelUI::SetEnabled(bEnable);
  if (!IsEnabled()) {
    // Keeps the focus bit alone. Dropping the captured bit cancels a press in progress, so a later
    // button-up no longer activates.
    button_state_ &= UISTATE_FOCUSED;
  }
}

void CButtonUI::DoEvent(TEventUI& event) {
  const bool mouse_event = event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND;
  // With the mouse disabled, the base gets the event and no state bit changes.
  if (mouse_event && !IsMouseEnabled()) {
    CLabelUI::DoEvent(event);
    return;
  }
  const bool inside = rc_item_.Contains(event.ptMouse);
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
      button_state_ |= UISTATE_FOCUSED;
      break;  // the base records the focus too
    case UIEVENT_KILLFOCUS:
      button_state_ &= ~UINT{UISTATE_FOCUSED};
      break;
    case UIEVENT_KEYDOWN:
      if (IsKeyboardEnabled() && IsEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
        Activate();
        return;
      }
      break;
    case UIEVENT_BUTTONDOWN:
    // A double click counts as a second press, so down, up, double click, up activates twice.
    case UIEVENT_DBLCLICK:
      if (inside && IsEnabled()) {
        button_state_ |= UISTATE_PUSHED | UISTATE_CAPTURED;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSEMOVE:
      // The captured bit remembers that the press began here. Dragging out clears only the pushed
      // look, and dragging back in restores it.
      if ((button_state_ & UISTATE_CAPTURED) != 0) {
        if (inside) {
          button_state_ |= UISTATE_PUSHED;
        } else {
          button_state_ &= ~UINT{UISTATE_PUSHED};
        }
        Invalidate();
      }
      return;
    case UIEVENT_BUTTONUP:
      if ((button_state_ & UISTATE_CAPTURED) != 0) {
        // Both bits are cleared before Activate, because the object may not exist afterwards.
        button_state_ &= ~UINT{UISTATE_PUSHED | UISTATE_CAPTURED};
        Invalidate();
        if (inside) {
          Activate();  // may remove this button: nothing follows
        }
      }
      return;
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        button_state_ |= UISTATE_HOT;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSELEAVE:
      button_state_ &= ~UINT{UISTATE_HOT};
      Invalidate();
      return;
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

void CButtonUI::SetNormalImage(LPCTSTR pStrImage) {
  normal_image_ = pStrImage;
  Invalidate();
}

void CButtonUI::SetHotImage(LPCTSTR pStrImage) {
  hot_image_ = pStrImage;
  Invalidate();
}

void CButtonUI::SetPushedImage(LPCTSTR pStrImage) {
  pushed_image_ = pStrImage;
  Invalidate();
}

void CButtonUI::SetFocusedImage(LPCTSTR pStrImage) {
  focused_image_ = pStrImage;
  Invalidate();
}

void CButtonUI::SetDisabledImage(LPCTSTR pStrImage) {
  disabled_image_ = pStrImage;
  Invalidate();
}

// Only the strongest state is considered, in the order disabled, pushed, hot, focused. A pushed
// and hot button without a pushed image therefore shows the normal image, not the hot one.
CDuiString CButtonUI::GetStateImage() const {
  const UINT state = GetButtonState();
  if ((state & UISTATE_DISABLED) != 0) {
    if (!disabled_image_.IsEmpty()) return disabled_image_;
  } else if ((state & UISTATE_PUSHED) != 0) {
    if (!pushed_image_.IsEmpty()) return pushed_image_;
  } else if ((state & UISTATE_HOT) != 0) {
    if (!hot_image_.IsEmpty()) return hot_image_;
  } else if ((state & UISTATE_FOCUSED) != 0) {
    if (!focused_image_.IsEmpty()) return focused_image_;
  }
  return normal_image_;
}

// Unlike the images, an unset colour (0) falls through to the next state: pushed and hot with
// pushed colour 0 and hot colour 0xFFFF0000 gives 0xFFFF0000.
DWORD CButtonUI::GetPaintTextColor() const {
  const UINT state = GetButtonState();
  if ((state & UISTATE_DISABLED) != 0) return disabled_text_color_;
  if ((state & UISTATE_PUSHED) != 0 && pushed_text_color_ != 0) return pushed_text_color_;
  if ((state & UISTATE_HOT) != 0 && hot_text_color_ != 0) return hot_text_color_;
  if ((state & UISTATE_FOCUSED) != 0 && focused_text_color_ != 0) return focused_text_color_;
  return text_color_;
}

void CButtonUI::PaintStatusImage(IPainterUI& painter) {
  const CDuiString image = GetStateImage();
  if (!image.IsEmpty()) {
    DrawImage(painter, image);
  }
}

void CButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr) {
    return;
  }
  const CDuiString name = pstrName;
  if (name == L"normalimage") {
    SetNormalImage(pstrValue);
  } else if (name == L"hotimage") {
    SetHotImage(pstrValue);
  } else if (name == L"pushedimage") {
    SetPushedImage(pstrValue);
  } else if (name == L"focusedimage") {
    SetFocusedImage(pstrValue);
  } else if (name == L"disabledimage") {
    SetDisabledImage(pstrValue);
  } else if (name == L"hottextcolor" || name == L"pushedtextcolor" || name == L"focusedtextcolor") {
    DWORD color = 0;
    // A malformed colour is reported and the previous one stays in force.
    if (!ParseColorValue(pstrValue, color)) {
      detail::ReportMalformedAttribute(this, pstrName, pstrValue);
    } else if (name == L"hottextcolor") {
      SetHotTextColor(color);
    } else if (name == L"pushedtextcolor") {
      SetPushedTextColor(color);
    } else {
      SetFocusedTextColor(color);
    }
  } else {
    CLabelUI::SetAttribute(pstrName, pstrValue);
  }
}

}  // namespace DuiLib
