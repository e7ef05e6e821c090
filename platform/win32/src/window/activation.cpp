// Activation, focus and capture. One desktop is shared by all threads here:
// the active window is the foreground window.
#include <windows.h>

#include <algorithm>

#include "../ipc/ipc.h"
#include "window/window_ops.h"

namespace win32::detail {
namespace {

// A window counts as inside itself. The walk goes up the parents and ends with false at a null
// parent or a handle without a record.
bool IsInside(HWND root, HWND hwnd) {
  for (HWND current = hwnd; current != nullptr;) {
    if (current == root) return true;
    const Window* window = FindWindowQuiet(current);
    current = window == nullptr ? nullptr : window->parent;
  }
  return false;
}

// The active, focus and capture windows are shared by all threads; this filter gives null for one
// that belongs to another thread.
HWND OfCallingThread(HWND hwnd) {
  const Window* window = FindWindowQuiet(hwnd);
  return window != nullptr && window->thread_id == GetCurrentThreadId() ? hwnd : nullptr;
}

}  // namespace

// State changes under the lock, but messages are sent without it, because their handlers may call
// back into these functions. Null deactivates the current window and clears the focus.
void ActivateWindow(HWND hwnd) {
  HWND old = nullptr;
  bool iconic = false;
  {
    auto lock = LockWindows();
    auto& table = Windows();
    old = table.active;
    if (old == hwnd) return;
    if (hwnd != nullptr) {
      const Window* window = FindWindowQuiet(hwnd);
      if (window == nullptr) return;
      iconic = IsIconicRecord(*window);
      auto& order = table.top_levels;
      // The front of top_levels is the window activated last: with A, B, C, activating C gives C,
      // A, B. Handles not in the list are not added.
      if (std::find(order.begin(), order.end(), hwnd) != order.end()) {
        std::erase(order, hwnd);
        order.insert(order.begin(), hwnd);
      }
    }
    table.active = hwnd;
  }
  if (IsLiveWindow(old)) {
    SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(hwnd));
  }
  if (hwnd != nullptr && IsLiveWindow(hwnd)) {
    SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, iconic ? 1 : 0), reinterpret_cast<LPARAM>(old));
  }
  // A handler may have activated another window or placed the focus itself by now, so both are
  // read again before the focus is moved.
  bool move_focus = false;
  {
    auto lock = LockWindows();
    auto& table = Windows();
    const Window* window = FindWindowQuiet(hwnd);
    // The activated window takes the focus unless it already holds it inside.
    move_focus = table.active == hwnd &&
                 (hwnd == nullptr || (!IsInside(hwnd, table.focus) && window != nullptr && !IsIconicRecord(*window)));
  }
  if (move_focus) MoveFocus(hwnd);
  Display().ForegroundChanged(hwnd);
}

// Takes the first usable window from the front of the list. When none qualifies, next stays null
// and nothing is active afterwards.
void ActivateOtherWindow(HWND leaving) {
  HWND next = nullptr;
  {
    auto lock = LockWindows();
    for (HWND candidate : Windows().top_levels) {
      const Window* window = FindWindowQuiet(candidate);
      if (window == nullptr || candidate == leaving || window->owner == leaving || window->destroying) continue;
      // One comparison tests two bits: visible must be set and disabled clear, so a window with
      // both is skipped.
      if ((window->style & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE || IsIconicRecord(*window)) continue;
      next = candidate;
      break;
    }
  }
  ActivateWindow(next);
}

// Returns the previous focus whichever thread owns it, unlike SetFocus.
HWND MoveFocus(HWND hwnd) {
  HWND old = nullptr;
  {
    auto lock = LockWindows();
    auto& table = Windows();
    old = table.focus;
    if (old == hwnd) return old;
    // Stored before WM_KILLFOCUS goes out, so a handler asking for the focus no longer finds the
    // old window.
    table.focus = hwnd;
  }
  if (IsLiveWindow(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  bool still_focus = false;
  {
    auto lock = LockWindows();
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed hwnd; WM_SETFOCUS is then
    // not sent.
    still_focus = hwnd != nullptr && Windows().focus == hwnd && FindWindowQuiet(hwnd) != nullptr;
  }
  if (still_focus) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

}  // namespace win32::detail

using namespace win32::detail;

// A child handle activates its root. A handle with no local window is tried as another process's
// window before the call fails.
BOOL SetForegroundWindow(HWND hWnd) {
  HWND root = nullptr;
  {
    auto lock = LockWindows();
    const Window* window = FindWindowQuiet(hWnd);
    if (window != nullptr && !window->is_desktop) root = RootOf(hWnd);
  }
  if (root == nullptr) {
    if (hWnd != nullptr && win32::ipc::IsRemoteWindow(hWnd)) return win32::ipc::RemoteSetForegroundWindow(hWnd);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  ActivateWindow(root);
  return TRUE;
}

HWND GetForegroundWindow() {
  auto lock = LockWindows();
  return Windows().active;
}

HWND SetActiveWindow(HWND hWnd) {
  HWND previous = nullptr;
  HWND root = nullptr;
  {
    auto lock = LockWindows();
    // Read before ActivateWindow overwrites it.
    previous = OfCallingThread(Windows().active);
    if (hWnd != nullptr) {
      if (FindWindowRecord(hWnd) == nullptr) return nullptr;
      root = RootOf(hWnd);
    }
  }
  ActivateWindow(root);
  return previous;
}

HWND GetActiveWindow() {
  auto lock = LockWindows();
  return OfCallingThread(Windows().active);
}

HWND SetFocus(HWND hWnd) {
  HWND previous = nullptr;
  HWND root = nullptr;
  {
    auto lock = LockWindows();
    previous = OfCallingThread(Windows().focus);
    if (hWnd != nullptr) {
      if (FindWindowRecord(hWnd) == nullptr) return nullptr;
      // A disabled or minimised window (or one inside such) cannot take the focus.
      for (const Window* w = FindWindowQuiet(hWnd); w != nullptr; w = FindWindowQuiet(w->parent)) {
        if ((w->style & (WS_DISABLED | WS_MINIMIZE)) != 0) return nullptr;
      }
      root = RootOf(hWnd);
    }
  }
  // Activation comes first because it may put the focus on the root; MoveFocus then carries it to
  // hWnd. With a null hWnd the active window stays and only the focus is cleared.
  if (root != nullptr && GetForegroundWindow() != root) ActivateWindow(root);
  MoveFocus(hWnd);
  return previous;
}

HWND GetFocus() {
  auto lock = LockWindows();
  return OfCallingThread(Windows().focus);
}

HWND SetCapture(HWND hWnd) {
  HWND old = nullptr;
  {
    auto lock = LockWindows();
    if (FindWindowRecord(hWnd) == nullptr) return nullptr;
    old = Windows().capture;
    Windows().capture = hWnd;
  }
  if (old != nullptr && old != hWnd && IsLiveWindow(old)) {
    SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  }
  // The owner is looked up after the message, so an old window destroyed by its handler is
  // returned as null.
  auto lock = LockWindows();
  return OfCallingThread(old);
}

BOOL ReleaseCapture() {
  HWND old = nullptr;
  {
    auto lock = LockWindows();
    old = Windows().capture;
    // Cleared whichever thread holds it, and before the message, so GetCapture in the handler
    // gives null.
    Windows().capture = nullptr;
  }
  if (IsLiveWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  auto lock = LockWindows();
  return OfCallingThread(Windows().capture);
}
