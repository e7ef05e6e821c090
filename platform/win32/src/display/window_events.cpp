// Inbound window-manager reports. Their messages are sent on the window's own
// thread, as Windows sends them to the thread that owns the window.
#include <windows.h>

#include <utility>

#include "win32/display_events.h"
#include "win32/thread_tasks.h"
#include "window/window_ops.h"

namespace win32::detail {
namespace {

struct Target {
  HWND root = nullptr;
  DWORD thread = 0;
};

// The window's top-level ancestor and thread; no thread for a dead window.
Target TargetOf(HWND hwnd) {
  auto lock = LockWindows();
  const Window* window = FindWindowQuiet(hwnd);
  if (window == nullptr || window->is_desktop) return {};
  return Target{RootOf(hwnd), window->thread_id};
}

// Runs `action` on the window's thread: now when called there, else as a
// task in that thread's queue (it does nothing if the window died meanwhile).
template <typename Action>
bool OnWindowThread(HWND hwnd, Action action) {
  const Target target = TargetOf(hwnd);
  if (target.thread == 0) return false;
  if (target.thread == GetCurrentThreadId()) {
    action();
    return true;
  }
  return PostThreadTask(target.thread, [hwnd, action = std::move(action)] {
    if (IsLiveWindow(hwnd)) action();
  });
}

bool FocusInside(HWND root) {
  auto lock = LockWindows();
  const HWND focus = Windows().focus;
  return focus != nullptr && FindWindowQuiet(focus) != nullptr && RootOf(focus) == root;
}

}  // namespace
}  // namespace win32::detail

namespace win32::events {

using namespace win32::detail;

bool CloseRequested(HWND hwnd) {
  const Target target = TargetOf(hwnd);
  if (target.thread == 0) return false;
  // A window that cannot close (no close button, or waiting on a modal
  // window) ignores the request, as its disabled close button would.
  if ((GetClassLongPtrW(target.root, GCL_STYLE) & CS_NOCLOSE) != 0) return false;
  if ((GetWindowLongPtrW(target.root, GWL_STYLE) & WS_DISABLED) != 0) return false;
  return PostMessageW(target.root, WM_SYSCOMMAND, SC_CLOSE, 0) != FALSE;
}

bool ShowStateChanged(HWND hwnd, ShowState state) {
  const Target target = TargetOf(hwnd);
  if (target.thread == 0) return false;
  const bool minimized = IsIconic(target.root) != FALSE;
  const bool maximized = IsZoomed(target.root) != FALSE;
  WPARAM command = 0;
  switch (state) {
    case ShowState::Minimized: command = minimized ? 0 : SC_MINIMIZE; break;
    case ShowState::Maximized: command = maximized && !minimized ? 0 : SC_MAXIMIZE; break;
    case ShowState::Normal: command = minimized || maximized ? SC_RESTORE : 0; break;
    case ShowState::Hidden: break;
  }
  return command != 0 && PostMessageW(target.root, WM_SYSCOMMAND, command, 0) != FALSE;
}

bool Configured(HWND hwnd, const RECT& rect) {
  return OnWindowThread(hwnd, [hwnd, rect] {
    SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  });
}

bool Exposed(HWND hwnd, const RECT* area) {
  if (TargetOf(hwnd).thread == 0) return false;
  return InvalidateRect(hwnd, area, TRUE) != FALSE;
}

bool Activated(HWND hwnd, bool active) {
  return OnWindowThread(hwnd, [hwnd, active] {
    const Target target = TargetOf(hwnd);
    if (active) {
      ActivateWindow(target.root);
    } else if (GetForegroundWindow() == target.root) {
      ActivateWindow(nullptr);
    }
  });
}

bool FocusChanged(HWND hwnd, bool focused) {
  return OnWindowThread(hwnd, [hwnd, focused] {
    const Target target = TargetOf(hwnd);
    if (focused) {
      if (!FocusInside(target.root)) SetFocus(hwnd);
    } else if (FocusInside(target.root)) {
      SetFocus(nullptr);
    }
  });
}

}  // namespace win32::events
