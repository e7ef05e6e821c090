// Geometry: SetWindowPos and the functions built on it, and coordinates.
#include <windows.h>

#include <algorithm>

#include "display/screen.h"
#include "window/window_ops.h"

namespace win32::detail {
namespace {

// SetWindowPos treats a position call as changing nothing only when all three of these bits are
// set.
constexpr UINT kNoChange = SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE | SWP_NOZORDER;

// The front of the sibling list is the top of the z-order. The caller holds the window lock. The
// window is taken out first and then put back: in A, B, C, moving C after A goes through A, B to
// A, C, B.
void Reorder(Window& window, HWND insert_after) {
  auto& siblings = SiblingList(window);
  std::erase(siblings, window.handle);
  const bool top_level = window.parent == nullptr;
  if (insert_after == HWND_BOTTOM) {
    siblings.push_back(window.handle);
    return;
  }
  // These two only switch the style bit. Neither constant is a listed sibling, so the window then
  // goes to the front by the rule below.
  if (top_level && insert_after == HWND_TOPMOST) window.ex_style |= WS_EX_TOPMOST;
  if (top_level && insert_after == HWND_NOTOPMOST) window.ex_style &= ~WS_EX_TOPMOST;
  auto it = std::find(siblings.begin(), siblings.end(), insert_after);
  // An `insert_after` that is not a sibling is treated like HWND_TOP.
  if (insert_after == HWND_TOP || it == siblings.end()) {
    siblings.insert(siblings.begin(), window.handle);
  } else {
    siblings.insert(it + 1, window.handle);
  }
}

}  // namespace

// Fills in defaults from the work area and system metrics, then lets the window change them. It
// sends a message, so it must be called without the window lock.
MINMAXINFO QueryMinMaxInfo(HWND hwnd) {
  const MonitorGeometry monitor = PrimaryMonitor();
  MINMAXINFO info{};
  info.ptMaxSize = POINT{monitor.work.right - monitor.work.left, monitor.work.bottom - monitor.work.top};
  // Relative to the monitor's corner, not the screen: a work area starting 30 pixels below the
  // monitor's top gives y = 30.
  info.ptMaxPosition = POINT{monitor.work.left - monitor.monitor.left, monitor.work.top - monitor.monitor.top};
  info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

// The rectangle is copied under the lock and passed on after it is released, so the backend is not
// called with the lock held.
void MirrorGeometry(HWND hwnd) {
  RECT rect{};
  {
    auto lock = LockWindows();
    const Window* window = FindWindowQuiet(hwnd);
    if (window == nullptr) return;
    rect = ScreenRect(*window);
  }
  Display().WindowMoved(hwnd, rect);
}

void MirrorShowState(HWND hwnd) {
  ShowState state = ShowState::Hidden;
  {
    auto lock = LockWindows();
    const Window* window = FindWindowQuiet(hwnd);
    if (window == nullptr) return;
    if ((window->style & WS_VISIBLE) != 0) {
      // Minimised is tested first, so it wins should both style bits be set.
      state = IsIconicRecord(*window)   ? ShowState::Minimized
              : IsZoomedRecord(*window) ? ShowState::Maximized
                                        : ShowState::Normal;
    }
  }
  Display().WindowShown(hwnd, state);
}

}  // namespace win32::detail

using namespace win32::detail;

// Works in three stages: let the window adjust the request, apply it to the record under the lock,
// then repaint, mirror to the backend and notify. The two client flags are stripped from the input
// because they are worked out here from the real change.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  WINDOWPOS pos{hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags & ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE)};
  {
    auto lock = LockWindows();
    const Window* window = FindWindowRecord(hWnd);
    if (window == nullptr) return FALSE;
    if (window->is_desktop) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // Drops a request to show a visible window or hide a hidden one, so neither is handled as a
    // change.
    pos.flags &= (window->style & WS_VISIBLE) != 0 ? ~SWP_SHOWWINDOW : ~SWP_HIDEWINDOW;
  }
  // The handler may edit `pos`, so the code below reads the position and flags from it and not
  // from the arguments.
  if ((pos.flags & SWP_NOSENDCHANGING) == 0) SendMessageW(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));

  bool shown = false;
  bool hidden = false;
  bool was_visible = false;
  bool top_level = false;
  bool was_active = false;
  bool rect_changed = false;
  HWND parent = nullptr;
  {
    auto lock = LockWindows();
    // Looked up again, since the handler may have destroyed the window.
    Window* window = FindWindowQuiet(hWnd);
    if (window == nullptr) return FALSE;
    was_visible = (window->style & WS_VISIBLE) != 0;
    top_level = window->parent == nullptr && !window->message_only;
    was_active = Windows().active == hWnd;
    parent = window->parent;
    RECT rect = window->rect;
    // Moves the rectangle and keeps its size: {10, 10, 110, 60} moved to (30, 20) becomes {30, 20,
    // 130, 70}.
    if ((pos.flags & SWP_NOMOVE) == 0) OffsetRect(&rect, pos.x - rect.left, pos.y - rect.top);
    if ((pos.flags & SWP_NOSIZE) == 0) {
      // Negative sizes become zero, so the rectangle is never inverted here.
      rect.right = rect.left + std::max(0, pos.cx);
      rect.bottom = rect.top + std::max(0, pos.cy);
    }
    // A reference to the stored rectangle, so the comparisons must come before `window->rect` is
    // overwritten.
    const RECT& old = window->rect;
    if (rect.right - rect.left == old.right - old.left && rect.bottom - rect.top == old.bottom - old.top) {
      pos.flags |= SWP_NOCLIENTSIZE;
    }
    if (rect.left == old.left && rect.top == old.top) pos.flags |= SWP_NOCLIENTMOVE;
    rect_changed = !EqualRect(&rect, &old);
    window->rect = rect;
    // Minimised and maximised rectangles must not replace the one to restore to. ShowWindow relies
    // on this and sets the style bits before it calls here.
    if (!IsIconicRecord(*window) && !IsZoomedRecord(*window)) window->normal_rect = rect;
    if ((pos.flags & SWP_NOZORDER) == 0) Reorder(*window, pos.hwndInsertAfter);
    if ((pos.flags & SWP_SHOWWINDOW) != 0) {
      window->style |= WS_VISIBLE;
      shown = true;
    }
    if ((pos.flags & SWP_HIDEWINDOW) != 0) {
      window->style &= ~WS_VISIBLE;
      hidden = true;
    }
    // Gives WM_WINDOWPOSCHANGED the final geometry even where SWP_NOMOVE or SWP_NOSIZE made the
    // caller's values meaningless.
    pos.x = rect.left;
    pos.y = rect.top;
    pos.cx = rect.right - rect.left;
    pos.cy = rect.bottom - rect.top;
  }

  const bool resized = (pos.flags & SWP_NOCLIENTSIZE) == 0;
  // Showing repaints the whole tree and resizing only the window itself; a plain move invalidates
  // nothing inside it.
  if (shown) {
    InvalidateWhole(hWnd, true, true);
  } else if (resized && was_visible && (pos.flags & SWP_NOREDRAW) == 0) {
    InvalidateWhole(hWnd, true, false);
  }
  if ((hidden || (rect_changed && was_visible)) && parent != nullptr && (pos.flags & SWP_NOREDRAW) == 0) {
    // The parent shows where the child was.
    InvalidateWhole(parent, true, false);
  }
  if ((pos.flags & SWP_FRAMECHANGED) != 0) {
    // The handler sees the current window rectangle, but what it writes back is not read.
    NCCALCSIZE_PARAMS params{};
    GetWindowRect(hWnd, &params.rgrc[0]);
    params.lppos = &pos;
    SendMessageW(hWnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
  }
  if (rect_changed) MirrorGeometry(hWnd);
  if (shown || hidden) MirrorShowState(hWnd);

  const bool something_changed = (pos.flags & kNoChange) != kNoChange || shown || hidden ||
                                 (pos.flags & (SWP_FRAMECHANGED | SWP_STATECHANGED)) != 0;
  // The earlier messages and backend calls may have destroyed the window, so it is checked before
  // being notified.
  if (something_changed && IsLiveWindow(hWnd)) {
    SendMessageW(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  }
  // A hidden active window gives up activation even with SWP_NOACTIVATE, which only stops the
  // window itself from being activated.
  if (hidden && was_active) {
    ActivateOtherWindow(hWnd);
  } else if (top_level && !hidden && (pos.flags & SWP_NOACTIVATE) == 0 && IsWindowVisible(hWnd)) {
    ActivateWindow(hWnd);
  }
  return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  auto lock = LockWindows();
  const Window* window = FindWindowRecord(hWnd);
  if (window == nullptr) return FALSE;
  if (lpRect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpRect = ScreenRect(*window);
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  auto lock = LockWindows();
  const Window* window = FindWindowRecord(hWnd);
  if (window == nullptr) return FALSE;
  if (lpRect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const SIZE size = ClientSize(*window);
  *lpRect = RECT{0, 0, size.cx, size.cy};
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  auto lock = LockWindows();
  const Window* window = FindWindowRecord(hWnd);
  if (window == nullptr || lpPoint == nullptr) return FALSE;
  // With the client origin at (100, 50) on screen, client point (5, 5) becomes (105, 55).
  // ScreenToClient subtracts the same origin.
  const POINT origin = ScreenOrigin(*window);
  lpPoint->x += origin.x;
  lpPoint->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  auto lock = LockWindows();
  const Window* window = FindWindowRecord(hWnd);
  if (window == nullptr || lpPoint == nullptr) return FALSE;
  const POINT origin = ScreenOrigin(*window);
  lpPoint->x -= origin.x;
  lpPoint->y -= origin.y;
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD, BOOL, DWORD) {
  // No non-client area: the window rectangle is the client rectangle.
  if (lpRect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
