/*
 * Turns queued input events into the messages a thread retrieves. RetrieveInput takes an event
 * that passes the filter, and when removing it applies the event's key state before anything else.
 * Key events are then copied to their window, while mouse events go through capture, hit testing,
 * activation and cursor messages, any of which can drop them. A dropped event is skipped and the
 * next one tried. Peeking skips all of this and sends no messages.
 */
#include "input/input_delivery.h"

#include <windows.h>

#include "input/input_state.h"
#include "window/window_ops.h"

namespace win32::detail {
namespace {

bool IsMouse(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }

bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
         message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}

// Capture counts only if its window still exists and belongs to this thread; otherwise events go
// to their own windows.
HWND CaptureOfThread(DWORD thread_id) {
  auto lock = LockWindows();
  const HWND capture = Windows().capture;
  const Window* window = FindWindowQuiet(capture);
  return window != nullptr && window->thread_id == thread_id ? capture : nullptr;
}

LPARAM ClientPoint(HWND hwnd, POINT screen) {
  ScreenToClient(hwnd, &screen);
  return MAKELPARAM(screen.x, screen.y);
}

// Activates the clicked window's top level unless it declines; answers false
// when the click is to be eaten.
bool MouseActivate(HWND target, LRESULT hit, UINT message) {
  // A click in the window that is already in the foreground asks nothing and always passes.
  const HWND root = GetAncestor(target, GA_ROOT);
  if (root == nullptr || root == GetForegroundWindow()) return true;
  const LRESULT answer =
      SendMessageW(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root), MAKELPARAM(hit, message));
  // Activating and eating are separate answers: MA_NOACTIVATE still delivers the click, and
  // MA_ACTIVATEANDEAT activates but drops it. The root is checked again because the handler may
  // have destroyed it.
  if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT && IsLiveWindow(root)) ActivateWindow(root);
  return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT;
}

// Turns a removed mouse event into the message the target gets; false when
// the event is dropped.
bool DeliverMouse(const InputEvent& event, HWND capture, MSG* out) {
  const HWND target = capture != nullptr ? capture : event.hwnd;
  if (!IsLiveWindow(target)) return false;
  out->hwnd = target;
  out->message = event.message;
  out->wParam = event.wparam;
  // Wheel messages carry screen coordinates and skip hit testing, activation and the cursor
  // message.
  if (event.message == WM_MOUSEWHEEL || event.message == WM_MOUSEHWHEEL) {
    out->lParam = MAKELPARAM(event.screen.x, event.screen.y);
    return true;
  }
  LRESULT hit = HTCLIENT;
  if (capture == nullptr) {
    hit = SendMessageW(target, WM_NCHITTEST, 0, MAKELPARAM(event.screen.x, event.screen.y));
    // Each sent message runs window code that may destroy the target, so liveness is tested again
    // after every one.
    if (!IsLiveWindow(target)) return false;
    if (hit == HTNOWHERE || hit == HTERROR || hit == HTTRANSPARENT) return false;
    if (IsButtonDown(event.message) && !MouseActivate(target, hit, event.message)) return false;
    if (!IsLiveWindow(target)) return false;
    SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, event.message));
    if (!IsLiveWindow(target)) return false;
  }
  // With capture the hit stays HTCLIENT, so captured events remain client messages even outside
  // the window. Otherwise a constant offset maps the message: WM_LBUTTONDOWN, 0x201, becomes
  // 0x0A1, WM_NCLBUTTONDOWN.
  if (hit != HTCLIENT) {
    // Outside the client area: the non-client twin, with the hit code and
    // screen coordinates.
    out->message = event.message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    out->wParam = static_cast<WPARAM>(hit);
    out->lParam = MAKELPARAM(event.screen.x, event.screen.y);
    return true;
  }
  out->lParam = ClientPoint(target, event.screen);
  if (event.message == WM_MOUSEMOVE) TrackMouseMove(target, out->lParam);
  return true;
}

}  // namespace

bool RetrieveInput(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG* out) {
  for (;;) {
    // Read on every pass, because handlers run for a dropped event may have changed the capture.
    const HWND capture = CaptureOfThread(queue.thread_id());
    auto event = queue.TakeInput(filter, capture, remove);
    if (!event) return false;
    *out = MSG{};
    out->time = event->time;
    out->pt = event->screen;
    const bool mouse = IsMouse(event->message);
    if (!remove) {
      out->hwnd = mouse && capture != nullptr ? capture : event->hwnd;
      out->message = event->message;
      out->wParam = event->wparam;
      out->lParam = mouse ? ClientPoint(out->hwnd, event->screen) : event->lparam;
      return true;
    }
    // Done before delivery, so handlers called there run after the update, and done even for
    // events that are then dropped.
    ApplyThreadKeys(event->keys, event->message, event->wparam);
    if (mouse) {
      if (DeliverMouse(*event, capture, out)) return true;
      continue;
    }
    if (!IsLiveWindow(event->hwnd)) continue;
    out->hwnd = event->hwnd;
    out->message = event->message;
    out->wParam = event->wparam;
    out->lParam = event->lparam;
    RememberKeyCharacter(*out, event->character);
    return true;
  }
}

}  // namespace win32::detail
