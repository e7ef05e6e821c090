// TrackMouseEvent: WM_MOUSELEAVE when the pointer moves to another window,
// WM_MOUSEHOVER when it rests on the tracked one.
#include <windows.h>

#include <mutex>

#include "input/input_state.h"
#include "queue/queue_registry.h"
#include "win32/clock.h"
#include "window/window_ops.h"

namespace win32::detail {
namespace {

constexpr DWORD kDefaultHoverMs = 400;

// One leave slot and one hover slot serve the whole process, so a new request replaces the earlier
// one even if that named another window. The mutex guards all three values.
struct Tracking {
  std::mutex mutex;
  HWND leave = nullptr;
  HWND hover = nullptr;
  DWORD hover_ms = kDefaultHoverMs;
};

// Allocated once and never destroyed, so threads still running at process exit can use it.
Tracking& TheTracking() {
  static auto* tracking = new Tracking;
  return *tracking;
}

// The hover timer lives in the queue of the window's own thread, which need not be the caller's.
// The window lock is held only to read the thread id and is released before the queue is touched;
// a window that is gone starts nothing.
void StartHover(HWND hwnd, DWORD hover_ms, LPARAM point) {
  DWORD thread = 0;
  {
    auto lock = LockWindows();
    const Window* window = FindWindowQuiet(hwnd);
    if (window == nullptr) return;
    thread = window->thread_id;
  }
  QueueForThread(thread, true)->StartHover(hwnd, hover_ms, point, NowMs());
}

// Compares screen coordinates with the whole window rectangle, non-client area included. A failed
// query counts as not over the window.
bool PointerOver(HWND hwnd) {
  POINT cursor{};
  RECT rect{};
  return GetCursorPos(&cursor) && GetWindowRect(hwnd, &rect) && PtInRect(&rect, cursor);
}

}  // namespace

void TrackMouseMove(HWND target, LPARAM client_point) {
  HWND left = nullptr;
  bool restart_hover = false;
  DWORD hover_ms = 0;
  {
    auto& tracking = TheTracking();
    std::lock_guard lock(tracking.mutex);
    if (tracking.leave != nullptr && tracking.leave != target) {
      left = tracking.leave;
      // Cleared before posting, so one request yields one WM_MOUSELEAVE and the window has to ask
      // again.
      tracking.leave = nullptr;
    }
    if (tracking.hover == target) {
      // A move on the hovered window restarts the full wait at the new point: with 400 ms, a move
      // after 300 ms puts the hover off to 700 ms.
      restart_hover = true;
      hover_ms = tracking.hover_ms;
    }
  }
  // Done with the copied values once the tracking lock is released, so that it is not held while
  // the message is posted or StartHover takes the window lock.
  if (left != nullptr) PostMessageW(left, WM_MOUSELEAVE, 0, 0);
  if (restart_hover) StartHover(target, hover_ms, client_point);
}

void PointerLeftTopLevel(HWND root) {
  HWND left = nullptr;
  {
    auto& tracking = TheTracking();
    std::lock_guard lock(tracking.mutex);
    // Comparing roots catches a tracked child as well as the top-level window itself; tracking in
    // other top-level windows stays.
    if (tracking.leave != nullptr && GetAncestor(tracking.leave, GA_ROOT) == root) {
      left = tracking.leave;
      tracking.leave = nullptr;
    }
    if (tracking.hover != nullptr && GetAncestor(tracking.hover, GA_ROOT) == root) tracking.hover = nullptr;
  }
  if (left != nullptr) PostMessageW(left, WM_MOUSELEAVE, 0, 0);
}

void HoverDelivered(HWND hwnd) {
  auto& tracking = TheTracking();
  std::lock_guard lock(tracking.mutex);
  if (tracking.hover == hwnd) tracking.hover = nullptr;
}

// Drops both requests without posting anything, so that neither slot keeps naming `hwnd`.
void ForgetTracking(HWND hwnd) {
  auto& tracking = TheTracking();
  std::lock_guard lock(tracking.mutex);
  if (tracking.leave == hwnd) tracking.leave = nullptr;
  if (tracking.hover == hwnd) tracking.hover = nullptr;
}

}  // namespace win32::detail

using namespace win32::detail;

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) {
  if (lpEventTrack == nullptr || lpEventTrack->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& tracking = TheTracking();
  TRACKMOUSEEVENT& request = *lpEventTrack;
  // A query overwrites the caller's structure and changes no tracking. With a single hwndTrack to
  // fill, the leave window takes precedence; if nothing is tracked, the flags are 0 and the handle
  // is null.
  if ((request.dwFlags & TME_QUERY) != 0) {
    std::lock_guard lock(tracking.mutex);
    request.dwFlags = 0;
    request.hwndTrack = tracking.leave != nullptr ? tracking.leave : tracking.hover;
    if (tracking.leave != nullptr) request.dwFlags |= TME_LEAVE;
    if (tracking.hover != nullptr) request.dwFlags |= TME_HOVER;
    request.dwHoverTime = tracking.hover_ms;
    return TRUE;
  }
  {
    auto lock = LockWindows();
    if (FindWindowRecord(request.hwndTrack) == nullptr) return FALSE;
  }
  if ((request.dwFlags & TME_CANCEL) != 0) {
    std::lock_guard lock(tracking.mutex);
    // Cancelling affects only the kinds named in the flags, and only if this window holds the
    // slot; otherwise it changes nothing yet still succeeds.
    if ((request.dwFlags & TME_LEAVE) != 0 && tracking.leave == request.hwndTrack) tracking.leave = nullptr;
    if ((request.dwFlags & TME_HOVER) != 0 && tracking.hover == request.hwndTrack) tracking.hover = nullptr;
    return TRUE;
  }
  bool leave_now = false;
  if ((request.dwFlags & TME_LEAVE) != 0) {
    // Asking to hear of a leave while already outside: it happened.
    leave_now = !PointerOver(request.hwndTrack);
    std::lock_guard lock(tracking.mutex);
    // A leave that is posted at once is not recorded as well, or the next move elsewhere would
    // post a second one.
    tracking.leave = leave_now ? nullptr : request.hwndTrack;
  }
  if (leave_now) PostMessageW(request.hwndTrack, WM_MOUSELEAVE, 0, 0);
  if ((request.dwFlags & TME_HOVER) != 0) {
    const DWORD hover_ms = request.dwHoverTime == HOVER_DEFAULT ? kDefaultHoverMs : request.dwHoverTime;
    {
      std::lock_guard lock(tracking.mutex);
      tracking.hover = request.hwndTrack;
      tracking.hover_ms = hover_ms;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    // StartHover takes the point in client coordinates, as TrackMouseMove passes it, while
    // GetCursorPos answers in screen coordinates.
    ScreenToClient(request.hwndTrack, &cursor);
    StartHover(request.hwndTrack, hover_ms, MAKELPARAM(cursor.x, cursor.y));
  }
  return TRUE;
}
