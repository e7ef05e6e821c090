// Show state: visible, minimised, maximised, and the normal rectangle that
// SW_RESTORE returns to.
#include <windows.h>

#include "../ipc/ipc.h"
#include "display/screen.h"
#include "window/window_ops.h"

namespace win32::detail {
namespace {

// Where Windows parks minimised windows.
constexpr RECT kMinimizedRect{-32000, -32000, -32000 + 160, -32000 + 28};

// `kKeep` leaves the geometry alone; ShowWindow also falls back to it when the window is already
// in the requested state.
enum class Target { kKeep, kRestore, kMinimize, kMaximize };

// Decode never sets both flags: a command activates this window, activates another one, or leaves
// activation alone.
struct Command {
  Target target = Target::kKeep;
  bool activate = false;
  bool activate_other = false;  // Hand activation to another window.
};

// Leaves `out` untouched for a value it does not know. SW_HIDE is one of those, so ShowWindow has
// to deal with it first.
bool Decode(int cmd, Command& out) {
  switch (cmd) {
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT: out = {Target::kRestore, true, false}; return true;
    case SW_SHOWNOACTIVATE: out = {Target::kRestore, false, false}; return true;
    case SW_SHOWMINIMIZED: out = {Target::kMinimize, true, false}; return true;
    case SW_SHOWMINNOACTIVE: out = {Target::kMinimize, false, false}; return true;
    case SW_MINIMIZE:
    case SW_FORCEMINIMIZE: out = {Target::kMinimize, false, true}; return true;
    case SW_SHOWMAXIMIZED: out = {Target::kMaximize, true, false}; return true;
    case SW_SHOW: out = {Target::kKeep, true, false}; return true;
    case SW_SHOWNA: out = {Target::kKeep, false, false}; return true;
    default: return false;
  }
}

// A child fills its parent's client area. A top-level window is asked through WM_GETMINMAXINFO, so
// the lock must not be held.
RECT MaximizedRect(HWND hwnd, bool top_level) {
  if (!top_level) {
    RECT parent_client{};
    GetClientRect(GetParent(hwnd), &parent_client);
    return parent_client;
  }
  const MINMAXINFO info = QueryMinMaxInfo(hwnd);
  const MonitorGeometry monitor = PrimaryMonitor();
  // Turns monitor-relative values into screen ones: with the monitor at (0, 0), position (0, 30)
  // and size 1920 by 1050 give {0, 30, 1920, 1080}.
  const LONG left = monitor.monitor.left + info.ptMaxPosition.x;
  const LONG top = monitor.monitor.top + info.ptMaxPosition.y;
  return RECT{left, top, left + info.ptMaxSize.x, top + info.ptMaxSize.y};
}

// Called only for a visible window, hence the constant TRUE: ShowWindow reports the previous
// visibility.
BOOL Hide(HWND hwnd) {
  SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
  if (!IsLiveWindow(hwnd)) return TRUE;
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

}  // namespace
}  // namespace win32::detail

using namespace win32::detail;

// Decides the target state from a snapshot, changes the style bits under the lock, then leaves
// geometry, painting and messages to SetWindowPos. The result says whether the window was visible
// before, not whether the call worked.
BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  bool was_visible = false;
  bool top_level = false;
  bool iconic = false;
  bool zoomed = false;
  bool restore_to_maximized = false;
  {
    auto lock = LockWindows();
    const Window* window = FindWindowQuiet(hWnd);
    if (window == nullptr || window->is_desktop) {
      // Released before the call to another process, which should not run with the window lock
      // held. From here on `window` is only compared with null.
      lock.unlock();
      if (window == nullptr && hWnd != nullptr && win32::ipc::IsRemoteWindow(hWnd)) {
        return win32::ipc::RemoteShowWindow(hWnd, nCmdShow);
      }
      SetLastError(window == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_ACCESS_DENIED);
      return FALSE;
    }
    was_visible = (window->style & WS_VISIBLE) != 0;
    top_level = window->parent == nullptr && !window->message_only;
    iconic = IsIconicRecord(*window);
    zoomed = IsZoomedRecord(*window);
    restore_to_maximized = window->restore_to_maximized;
  }
  if (nCmdShow == SW_HIDE) return was_visible ? Hide(hWnd) : FALSE;
  Command command;
  if (!Decode(nCmdShow, command)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Only top-level windows take part in activation.
  if (!top_level) command.activate = command.activate_other = false;
  Target target = command.target;
  // A window minimised while maximised goes back to maximised first, and a second restore then
  // brings the normal size. A window that is neither minimised nor maximised has nothing to
  // restore.
  if (target == Target::kRestore) {
    if (iconic && restore_to_maximized) {
      target = Target::kMaximize;
    } else if (!iconic && !zoomed) {
      target = Target::kKeep;
    }
  }
  if (target == Target::kMinimize && iconic) target = Target::kKeep;
  if (target == Target::kMaximize && zoomed) target = Target::kKeep;
  // Worked out before the lock is taken again, because it may send a message.
  const RECT maximized = target == Target::kMaximize ? MaximizedRect(hWnd, top_level) : RECT{};

  if (!was_visible) {
    SendMessageW(hWnd, WM_SHOWWINDOW, TRUE, 0);
    if (!IsLiveWindow(hWnd)) return FALSE;
  }

  RECT rect{};
  UINT flags = SWP_SHOWWINDOW;
  {
    auto lock = LockWindows();
    Window* window = FindWindowQuiet(hWnd);
    if (window == nullptr) return was_visible;
    const bool normal = !IsIconicRecord(*window) && !IsZoomedRecord(*window);
    switch (target) {
      case Target::kMinimize:
        // Saved only from the normal state; otherwise minimising a maximised window would store
        // the maximised rectangle as the one to restore.
        if (normal) window->normal_rect = window->rect;
        // Must be read before the next line clears WS_MAXIMIZE.
        window->restore_to_maximized = IsZoomedRecord(*window);
        window->style = (window->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        rect = kMinimizedRect;
        break;
      case Target::kMaximize:
        if (normal) window->normal_rect = window->rect;
        window->restore_to_maximized = false;
        window->style = (window->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        rect = maximized;
        break;
      case Target::kRestore:
        window->restore_to_maximized = false;
        window->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        rect = window->normal_rect;
        break;
      case Target::kKeep:
        rect = window->rect;
        // With both flags set, SetWindowPos ignores the rectangle passed to it.
        flags |= SWP_NOMOVE | SWP_NOSIZE;
        break;
    }
  }
  // Makes SetWindowPos send WM_WINDOWPOSCHANGED even when the new state has the same rectangle as
  // the old one.
  if (target != Target::kKeep) flags |= SWP_STATECHANGED | SWP_FRAMECHANGED;
  // Without activation the window also keeps its place in the z-order, so the HWND_TOP below has
  // no effect.
  if (!command.activate) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
  SetWindowPos(hWnd, HWND_TOP, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, flags);
  if (!IsLiveWindow(hWnd)) return was_visible;
  if (command.activate) {
    ActivateWindow(hWnd);
  } else if (command.activate_other && GetForegroundWindow() == hWnd) {
    ActivateOtherWindow(hWnd);
  }
  // SetWindowPos mirrors the state only when visibility flips; a visible window that is minimised
  // or restored depends on this call.
  MirrorShowState(hWnd);
  return was_visible;
}

BOOL IsWindowVisible(HWND hWnd) {
  auto lock = LockWindows();
  const Window* window = FindWindowQuiet(hWnd);
  return window != nullptr && IsVisibleRecord(*window);
}

BOOL IsIconic(HWND hWnd) {
  auto lock = LockWindows();
  const Window* window = FindWindowQuiet(hWnd);
  return window != nullptr && IsIconicRecord(*window);
}

BOOL IsZoomed(HWND hWnd) {
  auto lock = LockWindows();
  const Window* window = FindWindowQuiet(hWnd);
  return window != nullptr && IsZoomedRecord(*window);
}

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl) {
  auto lock = LockWindows();
  const Window* window = FindWindowRecord(hWnd);
  if (window == nullptr) return FALSE;
  if (lpwndpl == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  lpwndpl->length = sizeof(WINDOWPLACEMENT);
  // Set for a window that was minimised while maximised, matching what SW_RESTORE will do.
  lpwndpl->flags = window->restore_to_maximized ? WPF_RESTORETOMAXIMIZED : 0;
  lpwndpl->showCmd = IsIconicRecord(*window)   ? SW_SHOWMINIMIZED
                     : IsZoomedRecord(*window) ? SW_SHOWMAXIMIZED
                                               : SW_SHOWNORMAL;
  lpwndpl->ptMinPosition = POINT{kMinimizedRect.left, kMinimizedRect.top};
  lpwndpl->ptMaxPosition = POINT{0, 0};
  lpwndpl->rcNormalPosition = window->normal_rect;
  return TRUE;
}

// Returns whether the window was disabled before the call, so FALSE can mean either that it was
// enabled or that the handle is invalid.
BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  bool was_disabled = false;
  bool drop_focus = false;
  {
    auto lock = LockWindows();
    Window* window = FindWindowRecord(hWnd);
    if (window == nullptr) return FALSE;
    was_disabled = (window->style & WS_DISABLED) != 0;
    // Already in the requested state: disabling a disabled window compares true with true and
    // returns without sending WM_ENABLE.
    if (was_disabled == !bEnable) return was_disabled;
    if (bEnable) {
      window->style &= ~WS_DISABLED;
    } else {
      window->style |= WS_DISABLED;
      // Climbs from the focused window through its parents, so focus on a descendant of the
      // disabled window is dropped too.
      for (HWND f = Windows().focus; f != nullptr;) {
        if (f == hWnd) drop_focus = true;
        const Window* w = FindWindowQuiet(f);
        f = w == nullptr ? nullptr : w->parent;
      }
    }
  }
  // Focus, capture and WM_ENABLE are handled after the lock is released, as they can run window
  // procedures.
  if (drop_focus) MoveFocus(nullptr);
  if (!bEnable && GetCapture() == hWnd) ReleaseCapture();
  SendMessageW(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
  return was_disabled;
}

// Looks only at the window's own style bit; a disabled parent does not change the answer.
BOOL IsWindowEnabled(HWND hWnd) {
  auto lock = LockWindows();
  const Window* window = FindWindowQuiet(hWnd);
  return window != nullptr && (window->style & WS_DISABLED) == 0;
}
