// Routing of window messages to controls.
#include <algorithm>

#include "paint_manager_scopes.h"
#include "uikit/paint_manager.h"

namespace DuiLib {

namespace {

// The macros sign-extend each half, which matters while the mouse is captured: a low word of
// 0xFFFB means x = -5, left of the window.
POINT PointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

// Filters see the message first, and the first one to handle it ends the routing. True means the
// caller must do nothing more, either because the message was consumed or because the manager no
// longer exists.
bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  if (hwnd_paint_ == nullptr) {
    return false;
  }
  DispatchScope scope(this);
  // A filter may add or remove filters while it runs, so a copy is walked and each entry is
  // checked against the live list before it is called.
  const std::vector<IMessageFilterUI*> filters = filters_;
  for (IMessageFilterUI* filter : filters) {
    if (std::find(filters_.begin(), filters_.end(), filter) == filters_.end()) {
      continue;
    }
    bool handled = false;
    LRESULT result = filter->MessageHandler(uMsg, wParam, lParam, handled);
    if (!scope.Alive()) {
      return true;  // the window's object is gone: nothing may follow
    }
    if (handled) {
      lRes = result;
      return true;
    }
  }
  const bool consumed = RouteMessage(uMsg, wParam, lParam, lRes);
  // Whoever ran may have destroyed the window object: then nothing follows.
  return consumed || !scope.Alive();
}

bool CPaintManagerUI::RouteMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  switch (uMsg) {
    case kAsyncNotifyMessage:
      DeliverAsyncNotifications();
      lRes = 0;
      return true;
    case WM_PAINT: {
      // Layout comes before BeginPaint, so the controls are in place and areas invalidated by the
      // layout belong to this paint.
      UpdateLayout();
      PAINTSTRUCT ps = {};
      ::BeginPaint(hwnd_paint_, &ps);
      Paint(ps.hdc, ps.rcPaint);
      ::EndPaint(hwnd_paint_, &ps);
      if (window_init_pending_ && root_ != nullptr) {
        // Cleared before sending, so a paint caused by the handler does not announce the window
        // twice.
        window_init_pending_ = false;
        SendNotify(root_, DUI_MSGTYPE_WINDOWINIT);
      }
      lRes = 0;
      return true;
    }
    case WM_SIZE:
      // A minimized window has no useful client area, so the layout is kept for its return.
      if (wParam != SIZE_MINIMIZED) {
        if (focus_ != nullptr && !SendEvent(focus_, UIEVENT_WINDOWSIZE, last_mouse_pos_, wParam, lParam)) {
          return true;
        }
        // Forced, because a new client size requires a layout even when no control asked for one.
        UpdateLayout(true);
      }
      return false;
    case WM_MOUSEMOVE:
      return OnMouseMove(PointOf(lParam), wParam);
    case WM_MOUSELEAVE:
      return OnMouseLeave();
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return OnButtonDown(uMsg, PointOf(lParam), wParam, lParam);
    case WM_LBUTTONUP:
      return OnButtonUp(PointOf(lParam), wParam, lParam);
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return OnRightButton(uMsg, PointOf(lParam), wParam, lParam);
    case WM_MOUSEWHEEL:
      return OnMouseWheel(wParam, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      return OnKey(uMsg, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      OnWindowFocus(uMsg == WM_SETFOCUS);
      return false;
    case WM_CAPTURECHANGED:
      // lParam names the window gaining the capture. When it is this window, the capture is still
      // held and the flag stays.
      if (reinterpret_cast<HWND>(lParam) != hwnd_paint_) {
        captured_ = false;
      }
      return false;
    case WM_TIMER:
      if (OnTimer(wParam)) {
        lRes = 0;
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool CPaintManagerUI::OnMouseMove(POINT pt, WPARAM wParam) {
  last_mouse_pos_ = pt;
  // Windows sends one WM_MOUSELEAVE per request, so tracking is asked for again on the first move
  // after each leave.
  if (!mouse_tracking_) {
    TRACKMOUSEEVENT tme = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd_paint_, HOVER_DEFAULT};
    ::TrackMouseEvent(&tme);
    mouse_tracking_ = true;
  }
  // Pending layout is applied first, or the hit test would use outdated positions.
  UpdateLayout();
  CControlUI* hover = FindControl(pt);
  if (hover != event_hover_) {
    if (event_hover_ != nullptr) {
      CControlUI* old = event_hover_;
      // Cleared before the event, so nested code does not take the control being left for the
      // hovered one.
      event_hover_ = nullptr;
      if (!SendEvent(old, UIEVENT_MOUSELEAVE, pt, wParam, 0)) return true;
    }
    // The tree may have changed while the old control ran.
    event_hover_ = FindControl(pt);
    if (event_hover_ != nullptr && !SendEvent(event_hover_, UIEVENT_MOUSEENTER, pt, wParam, 0)) return true;
  }
  // While a button is held, moves go to the pressed control even when the pointer is over another
  // one, which is what dragging needs.
  CControlUI* target = event_click_ != nullptr ? event_click_ : event_hover_;
  if (target != nullptr && !SendEvent(target, UIEVENT_MOUSEMOVE, pt, wParam, 0)) return true;
  return false;
}

bool CPaintManagerUI::OnMouseLeave() {
  mouse_tracking_ = false;
  // A pressed control keeps the hover while the button is down, since captured moves still reach
  // it.
  if (event_hover_ != nullptr && event_click_ == nullptr) {
    CControlUI* old = event_hover_;
    event_hover_ = nullptr;
    if (!SendEvent(old, UIEVENT_MOUSELEAVE, last_mouse_pos_, 0, 0)) return true;
  }
  return false;
}

bool CPaintManagerUI::OnButtonDown(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) {
  last_mouse_pos_ = pt;
  UpdateLayout();
  CControlUI* control = FindControl(pt);
  if (control == nullptr || !control->IsEnabled()) {
    return false;
  }
  auto alive = alive_;
  // Kept in the member and reread after each step: the focus changes below run handlers that may
  // delete the control, and ReapObjects then nulls it.
  event_click_ = control;
  if (::GetFocus() != hwnd_paint_) {
    ::SetFocus(hwnd_paint_);
    if (!*alive) return true;
  }
  if (event_click_ != nullptr) {
    event_click_->SetFocus();
    if (!*alive) return true;
  }
  SetCapture();
  if (event_click_ != nullptr) {
    const int type = uMsg == WM_LBUTTONDBLCLK ? UIEVENT_DBLCLICK : UIEVENT_BUTTONDOWN;
    if (!SendEvent(event_click_, type, pt, wParam, lParam)) return true;
  }
  return false;
}

bool CPaintManagerUI::OnButtonUp(POINT pt, WPARAM wParam, LPARAM lParam) {
  last_mouse_pos_ = pt;
  // Releasing the capture sends WM_CAPTURECHANGED before it returns, so foreign code may run and
  // destroy the manager.
  auto alive = alive_;
  ReleaseCapture();
  if (!*alive) return true;
  CControlUI* clicked = event_click_;
  // Cleared before the event, so code run by the click no longer sees a pressed control.
  event_click_ = nullptr;
  if (clicked != nullptr && !SendEvent(clicked, UIEVENT_BUTTONUP, pt, wParam, lParam)) return true;
  return false;
}

bool CPaintManagerUI::OnRightButton(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) {
  last_mouse_pos_ = pt;
  UpdateLayout();
  CControlUI* control = FindControl(pt);
  if (uMsg == WM_RBUTTONDOWN) {
    // Pressing on empty space or a disabled control forgets any earlier press, so the release
    // opens no menu.
    event_rclick_ = control != nullptr && control->IsEnabled() ? control : nullptr;
    if (event_rclick_ == nullptr) {
      return false;
    }
    auto alive = alive_;
    event_rclick_->SetFocus();
    if (!*alive) return true;
    if (event_rclick_ != nullptr && !SendEvent(event_rclick_, UIEVENT_RBUTTONDOWN, pt, wParam, lParam)) return true;
    return false;
  }
  // Released over the control it was pressed on: that control's menu.
  CControlUI* pressed = event_rclick_;
  event_rclick_ = nullptr;
  // The release must hit the very control that was pressed; if that was deleted in between, the
  // pressed pointer is null and nothing is sent.
  if (pressed != nullptr && pressed == control && !SendEvent(pressed, UIEVENT_CONTEXTMENU, pt, wParam, lParam)) {
    return true;
  }
  return false;
}

bool CPaintManagerUI::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
  POINT pt = PointOf(lParam);  // screen coordinates
  ::ScreenToClient(hwnd_paint_, &pt);
  last_mouse_pos_ = pt;
  UpdateLayout();
  CControlUI* control = FindControl(pt);
  if (control != nullptr && !SendEvent(control, UIEVENT_SCROLLWHEEL, pt, wParam, lParam)) return true;
  // The wheel is never consumed: the window's own handlers see it too.
  return false;
}

bool CPaintManagerUI::OnKey(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (focus_ == nullptr) {
    return false;
  }
  // Only the three key messages reach this point, so whatever is neither down nor up is WM_CHAR,
  // whose wParam is the character.
  const int type = uMsg == WM_KEYDOWN ? UIEVENT_KEYDOWN : uMsg == WM_KEYUP ? UIEVENT_KEYUP : UIEVENT_CHAR;
  if (!SendEvent(focus_, type, last_mouse_pos_, wParam, lParam, static_cast<TCHAR>(wParam))) return true;
  return false;
}

void CPaintManagerUI::OnWindowFocus(bool bGained) {
  if (focus_ == nullptr) {
    return;
  }
  // focus_ itself stays set when the window loses the focus, so the same control gets it back when
  // the window is activated again.
  focus_->focused_ = bGained;
  // The result can be ignored because nothing follows that touches a member.
  SendEvent(focus_, bGained ? UIEVENT_SETFOCUS : UIEVENT_KILLFOCUS, last_mouse_pos_, 0, 0);
}

bool CPaintManagerUI::OnTimer(WPARAM wParam) {
  for (const TimerEntry& entry : timers_) {
    if (entry.local_id == wParam) {
      // Copied because the handler may kill this timer and so erase the entry. The loop is left
      // right after the event for the same reason.
      const TimerEntry fired = entry;
      SendEvent(fired.control, UIEVENT_TIMER, last_mouse_pos_, fired.id, 0);
      return true;
    }
  }
  return false;
}

}  // namespace DuiLib
