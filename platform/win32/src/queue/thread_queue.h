// One thread's message queue: posted messages (thread tasks among them), the
// quit request, input from the user, and timers. Painting is not stored here;
// it is derived from the windows' invalid regions when the queue is read.
//
// Lock order: code may take the queue's mutex while holding the window lock,
// never the other way round, so nothing here looks at windows.
#pragma once

#include <bitset>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

#include "win32/messages.h"
#include "win32/thread_tasks.h"
#include "win32/user_structs.h"

namespace win32::detail {

// Message number of a posted thread task; its lParam is the task's token.
constexpr UINT kThreadTaskMessage = 0xFFFE;

using KeySnapshot = std::bitset<256>;

// Which messages a GetMessageW/PeekMessageW call accepts.
struct MessageFilter {
  bool any_window = true;              // hWnd was null.
  bool thread_only = false;            // hWnd was (HWND)-1.
  std::unordered_set<HWND> windows;    // The filter window and its descendants.
  UINT min = 0;
  UINT max = 0;

  bool AcceptsWindow(HWND hwnd) const;
  bool AcceptsMessage(UINT message) const;
  bool Accepts(HWND hwnd, UINT message) const { return AcceptsWindow(hwnd) && AcceptsMessage(message); }
};

struct InputEvent {
  HWND hwnd = nullptr;  // Window the user acted on.
  UINT message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;  // Key data for keyboard messages; computed later for the mouse.
  POINT screen{};     // Pointer position when the event happened.
  KeySnapshot keys;   // Keys and buttons held right after the event.
  DWORD time = 0;
  wchar_t character = 0;  // What a key types, when the backend knows it.
};

enum class TimerKind { kApplication, kHover };

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  std::uint64_t due = 0;
  TIMERPROC proc = nullptr;
  TimerKind kind = TimerKind::kApplication;
  LPARAM hover_point = 0;
};

class ThreadQueue {
 public:
  explicit ThreadQueue(DWORD thread_id) : thread_id_(thread_id) {}
  ~ThreadQueue();
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  DWORD thread_id() const { return thread_id_; }

  // Posting, from any thread.
  void Post(const MSG& msg);
  void PostTask(Task task, DWORD time);
  void PostInput(InputEvent event);
  void PostQuit(int exit_code);
  void Wake();

  // Waiting for something to change (a post, input, a wake). On the UI
  // thread the wait runs in the display backend, whose events count too.
  std::uint64_t Generation() const;
  void WaitForChange(std::uint64_t seen, std::optional<std::chrono::steady_clock::time_point> until);
  // On the UI thread, lets the display backend deliver what the desktop has
  // already done, without waiting; answers whether anything changed.
  bool PollDisplay();

  // Reading, from the owner thread.
  bool TakePosted(const MessageFilter& filter, bool remove, MSG* out);
  bool TakeQuit(bool remove, MSG* out);
  // Mouse input goes to `capture` when it is set.
  std::optional<InputEvent> TakeInput(const MessageFilter& filter, HWND capture, bool remove);
  bool TakeDueTimer(const MessageFilter& filter, bool remove, std::uint64_t now, MSG* out);
  std::optional<std::uint64_t> NextTimerDue() const;
  std::unique_ptr<Task> ClaimTask(LPARAM token);

  // Timers.
  UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc, std::uint64_t now);
  bool KillTimer(HWND hwnd, UINT_PTR id);
  bool IsTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) const;
  void StartHover(HWND hwnd, UINT elapse, LPARAM point, std::uint64_t now);
  void CancelHover(HWND hwnd);

  // Forgets everything that concerns a destroyed window.
  void ForgetWindow(HWND hwnd);
  // Drops everything; queued tasks are destroyed without running.
  void Clear();

 private:
  struct Posted {
    MSG msg;
    std::unique_ptr<Task> task;
  };

  void NotifyLocked();

  const DWORD thread_id_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t generation_ = 0;
  std::deque<Posted> posted_;
  std::deque<InputEvent> input_;
  bool quit_ = false;
  int quit_code_ = 0;
  LPARAM next_token_ = 1;
  std::map<LPARAM, std::unique_ptr<Task>> claimed_tasks_;
  std::vector<Timer> timers_;
  UINT_PTR next_thread_timer_id_ = 0x7FFF0001;
};

}  // namespace win32::detail
