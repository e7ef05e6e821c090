// Posting: window and thread messages, quit requests and thread tasks.
#include <windows.h>

#include <map>

#include "core/text.h"
#include "queue/queue_registry.h"
#include "window/window_ops.h"

namespace win32::detail {
namespace {

// Time and cursor position are those of the moment of posting, not of retrieval; GetMessageTime
// and GetMessagePos later report them.
MSG MakeMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  MSG msg{};
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wparam;
  msg.lParam = lparam;
  msg.time = GetTickCount();
  GetCursorPos(&msg.pt);
  return msg;
}

}  // namespace
}  // namespace win32::detail

using namespace win32::detail;

BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd == nullptr) return PostThreadMessageW(GetCurrentThreadId(), Msg, wParam, lParam);
  if (hWnd == HWND_BROADCAST) {
    std::vector<HWND> tops;
    {
      auto lock = LockWindows();
      tops = Windows().top_levels;
    }
    // The loop runs on a copy with the lock released, because each nested call takes the window
    // lock itself. Failures for single windows do not change the TRUE result.
    for (HWND top : tops) PostMessageW(top, Msg, wParam, lParam);
    return TRUE;
  }
  DWORD thread = 0;
  {
    auto lock = LockWindows();
    const Window* window = FindWindowRecord(hWnd);
    if (window == nullptr) return FALSE;
    if (window->is_desktop) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    thread = window->thread_id;
  }
  // The queue is made if the window's thread has none yet, so the message waits there until that
  // thread reads.
  QueueForThread(thread, true)->Post(MakeMessage(hWnd, Msg, wParam, lParam));
  return TRUE;
}

BOOL PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // As on Windows, a thread has a queue only once it used the message functions.
  auto queue = QueueForThread(idThread, idThread == GetCurrentThreadId());
  if (!queue) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  queue->Post(MakeMessage(nullptr, Msg, wParam, lParam));
  return TRUE;
}

// The quit request is not an ordinary posted message: Retrieve looks for it only after no posted
// message matches.
void PostQuitMessage(int nExitCode) { CurrentThreadQueue().PostQuit(nExitCode); }

UINT RegisterWindowMessageW(LPCWSTR lpString) {
  if (lpString == nullptr || lpString[0] == L'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  static std::mutex mutex;
  static auto* messages = new std::map<std::wstring, UINT>;
  std::lock_guard lock(mutex);
  const std::wstring key = FoldCase(lpString);
  auto it = messages->find(key);
  if (it != messages->end()) return it->second;
  // Numbers follow the count of names: the first gets 0xC000, the second 0xC001. Entries are never
  // removed, so a number is not reused.
  const UINT message = static_cast<UINT>(0xC000 + messages->size());
  // Stops short of the number DispatchMessageW treats as a thread task, so no registered name can
  // be mistaken for one.
  if (message >= kThreadTaskMessage) return 0;
  messages->emplace(key, message);
  return message;
}

namespace win32 {

bool PostThreadTask(DWORD thread_id, Task task) {
  if (!task || thread_id == 0) return false;
  // Unlike PostThreadMessageW, this makes the queue for another thread too, so a task can be
  // posted before that thread first reads messages.
  detail::QueueForThread(thread_id, true)->PostTask(std::move(task), GetTickCount());
  return true;
}

}  // namespace win32
