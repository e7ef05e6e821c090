// Sending and dispatching: window procedures, thread tasks, timer procedures.
#include <windows.h>

#include "queue/queue_registry.h"
#include "window/window_ops.h"

using namespace win32::detail;

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  {
    auto lock = LockWindows();
    if (FindWindowRecord(hWnd) == nullptr) return 0;
  }
  return CallProcedure(hWnd, Msg, wParam, lParam);
}

LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (lpPrevWndFunc == nullptr) return 0;
  return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}

LRESULT DispatchMessageW(const MSG* lpMsg) {
  if (lpMsg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (lpMsg->hwnd == nullptr && lpMsg->message == kThreadTaskMessage) {
    // Only a task this thread took from its own queue runs, and only once.
    if (auto task = CurrentThreadQueue().ClaimTask(lpMsg->lParam); task && *task) (*task)();
    return 0;
  }
  if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
    const auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
    // Never call an address that is not a live timer's procedure.
    if (CurrentThreadQueue().IsTimerProc(lpMsg->hwnd, lpMsg->wParam, proc)) {
      proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
    }
    return 0;
  }
  if (lpMsg->hwnd == nullptr) return 0;
  const LRESULT result = SendMessageW(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
  // A window procedure that ignored WM_PAINT must not get it forever.
  if (lpMsg->message == WM_PAINT) ValidateAfterPaint(lpMsg->hwnd);
  return result;
}
