// SetTimer / KillTimer: timers live in the calling thread's queue.
#include <windows.h>

#include "queue/queue_registry.h"
#include "win32/clock.h"
#include "window/window_ops.h"

using namespace win32::detail;

namespace {

// A window's timers belong to the window's own thread.
bool TimerWindowOk(HWND hwnd) {
  // A null window asks for a timer of the calling thread, so there is no owner to check.
  if (hwnd == nullptr) return true;
  auto lock = LockWindows();
  const Window* window = FindWindowRecord(hwnd);
  if (window == nullptr) return false;
  if (window->thread_id != GetCurrentThreadId() || window->is_desktop) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

}  // namespace

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  if (!TimerWindowOk(hWnd)) return 0;
  const UINT_PTR id = CurrentThreadQueue().SetTimer(hWnd, nIDEvent, uElapse, lpTimerFunc, win32::NowMs());
  if (hWnd == nullptr) return id;
  // Zero would tell the caller that the call failed, so a window timer with id 0 reports 1. It is
  // still stored under 0, and KillTimer needs that 0 to find it.
  return id != 0 ? id : 1;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  if (!TimerWindowOk(hWnd)) return FALSE;
  // Window and id must both match, so the same id on another window keeps running.
  if (!CurrentThreadQueue().KillTimer(hWnd, uIDEvent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
