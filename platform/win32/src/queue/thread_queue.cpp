/*
 * Holds what one thread still has to handle and wakes that thread when it changes. Posts append
 * under a single mutex, then NotifyLocked raises the generation count and wakes the waiters. A
 * reader takes Generation first, tries the Take methods, and hands the count to WaitForChange if
 * they find nothing, so a post made in between ends the wait. Timers are not stored as messages:
 * TakeDueTimer builds one from the timer list on demand. A task is handed over in two steps,
 * TakePosted and then ClaimTask, linked by the token in lParam.
 */
#include "queue/thread_queue.h"

#include <algorithm>

#include "display/display_thread.h"
#include "win32/display_backend.h"
#include "win32/kernel.h"

namespace win32::detail {

bool MessageFilter::AcceptsWindow(HWND hwnd) const {
  // Tested before any_window, which is true by default, so a thread-only filter still rejects
  // messages that have a window.
  if (thread_only) return hwnd == nullptr;
  if (any_window) return true;
  return windows.count(hwnd) != 0;
}

bool MessageFilter::AcceptsMessage(UINT message) const {
  // Zero for both limits means no range at all. Otherwise both ends are included, so min 5 and max
  // 7 accept 5, 6 and 7.
  if (min == 0 && max == 0) return true;
  return message >= min && message <= max;
}

ThreadQueue::~ThreadQueue() = default;

// The caller must hold mutex_. The count goes up before the notify, because a woken waiter tests
// the count and would sleep again if it had not moved.
void ThreadQueue::NotifyLocked() {
  ++generation_;
  changed_.notify_all();
  // The UI thread may be waiting in the backend's loop rather than here.
  if (thread_id_ == DisplayThread()) WakeDisplay();
}

void ThreadQueue::Post(const MSG& msg) {
  std::lock_guard lock(mutex_);
  posted_.push_back(Posted{msg, nullptr});
  NotifyLocked();
}

void ThreadQueue::PostTask(Task task, DWORD time) {
  std::lock_guard lock(mutex_);
  MSG msg{};
  msg.message = kThreadTaskMessage;
  // The token is the only link between the message and its task once TakePosted has split them. It
  // grows with each task, so a message kept from earlier does not match a later task.
  msg.lParam = next_token_++;
  msg.time = time;
  posted_.push_back(Posted{msg, std::make_unique<Task>(std::move(task))});
  NotifyLocked();
}

void ThreadQueue::PostInput(InputEvent event) {
  std::lock_guard lock(mutex_);
  input_.push_back(std::move(event));
  NotifyLocked();
}

void ThreadQueue::PostQuit(int exit_code) {
  std::lock_guard lock(mutex_);
  quit_ = true;
  quit_code_ = exit_code;
  NotifyLocked();
}

// Queues nothing, but still raises the generation, so a WaitForChange holding an older count
// returns and its caller looks again.
void ThreadQueue::Wake() {
  std::lock_guard lock(mutex_);
  NotifyLocked();
}

std::uint64_t ThreadQueue::Generation() const {
  std::lock_guard lock(mutex_);
  return generation_;
}

// Returns at once if the generation already differs from `seen`, otherwise waits for a change or
// for `until`. Without `until` the wait has no time limit. A return does not promise that there is
// a message to take.
void ThreadQueue::WaitForChange(std::uint64_t seen, std::optional<std::chrono::steady_clock::time_point> until) {
  {
    std::unique_lock lock(mutex_);
    const auto changed = [&] { return generation_ != seen; };
    if (changed()) return;
    // The backend's loop is used only when the queue belongs to the display thread and that thread
    // is the one calling. Any other caller sleeps on the condition variable.
    const bool through_display = thread_id_ == DisplayThread() && thread_id_ == GetCurrentThreadId();
    if (!through_display) {
      if (until) {
        changed_.wait_until(lock, *until, changed);
      } else {
        changed_.wait(lock, changed);
      }
      return;
    }
  }
  // A post after the look above has already woken the backend, so its wait
  // ends at once: nothing is lost between the look and the wait.
  Display().WaitForEvents(until);
}

bool ThreadQueue::PollDisplay() {
  if (thread_id_ != DisplayThread() || thread_id_ != GetCurrentThreadId()) return false;
  // The mutex is not held across the backend call, since a post made during that call needs it.
  // Comparing the counts then shows whether anything arrived, including posts from other threads.
  const std::uint64_t seen = Generation();
  Display().WaitForEvents(std::chrono::steady_clock::now());
  return Generation() != seen;
}

bool ThreadQueue::TakePosted(const MessageFilter& filter, bool remove, MSG* out) {
  std::lock_guard lock(mutex_);
  for (auto it = posted_.begin(); it != posted_.end(); ++it) {
    if (!filter.Accepts(it->msg.hwnd, it->msg.message)) continue;
    *out = it->msg;
    if (remove) {
      // The task moves to claimed_tasks_ before its entry is erased, or it would be destroyed with
      // it. A look without `remove` leaves the task in the queue, so ClaimTask finds nothing for
      // that token yet.
      if (it->task) claimed_tasks_[it->msg.lParam] = std::move(it->task);
      posted_.erase(it);
    }
    return true;
  }
  return false;
}

// The quit request is a flag, not a queue entry: several PostQuit calls before a read give one
// WM_QUIT with the last exit code. No filter applies to it.
bool ThreadQueue::TakeQuit(bool remove, MSG* out) {
  std::lock_guard lock(mutex_);
  if (!quit_) return false;
  *out = MSG{};
  out->message = WM_QUIT;
  out->wParam = static_cast<WPARAM>(quit_code_);
  if (remove) quit_ = false;
  return true;
}

std::optional<InputEvent> ThreadQueue::TakeInput(const MessageFilter& filter, HWND capture, bool remove) {
  std::lock_guard lock(mutex_);
  for (auto it = input_.begin(); it != input_.end(); ++it) {
    const bool is_mouse = it->message >= WM_MOUSEFIRST && it->message <= WM_MOUSELAST;
    // Capture only changes the window the filter is tested against. The returned event keeps the
    // window the user acted on, so the caller has to redirect it.
    const HWND target = (is_mouse && capture != nullptr) ? capture : it->hwnd;
    if (!filter.Accepts(target, it->message)) continue;
    InputEvent event = *it;
    if (remove) input_.erase(it);
    return event;
  }
  return std::nullopt;
}

bool ThreadQueue::TakeDueTimer(const MessageFilter& filter, bool remove, std::uint64_t now, MSG* out) {
  std::lock_guard lock(mutex_);
  Timer* earliest = nullptr;
  for (auto& timer : timers_) {
    if (timer.due > now) continue;
    const UINT message = timer.kind == TimerKind::kHover ? WM_MOUSEHOVER : WM_TIMER;
    if (!filter.Accepts(timer.hwnd, message)) continue;
    // Picks the timer that has been due longest. With timers due at 90 and 100 and `now` at 120,
    // the one due at 90 wins; on a tie the earlier one in the list does.
    if (earliest == nullptr || timer.due < earliest->due) earliest = &timer;
  }
  if (earliest == nullptr) return false;
  *out = MSG{};
  out->hwnd = earliest->hwnd;
  out->time = static_cast<DWORD>(now);
  if (earliest->kind == TimerKind::kHover) {
    out->message = WM_MOUSEHOVER;
    out->lParam = earliest->hover_point;
    if (remove) {
      // `earliest` points into timers_, and erase_if shifts the elements, so the handle is copied
      // out first.
      const HWND hwnd = earliest->hwnd;
      std::erase_if(timers_, [&](const Timer& t) { return t.kind == TimerKind::kHover && t.hwnd == hwnd; });
    }
    return true;
  }
  out->message = WM_TIMER;
  out->wParam = earliest->id;
  out->lParam = reinterpret_cast<LPARAM>(earliest->proc);
  // The next period starts when this one is reported, as on Windows: a late
  // reader gets one WM_TIMER, not a burst.
  if (remove) earliest->due = now + earliest->elapse;
  return true;
}

std::optional<std::uint64_t> ThreadQueue::NextTimerDue() const {
  std::lock_guard lock(mutex_);
  std::optional<std::uint64_t> next;
  for (const auto& timer : timers_) {
    if (!next || timer.due < *next) next = timer.due;
  }
  return next;
}

std::unique_ptr<Task> ThreadQueue::ClaimTask(LPARAM token) {
  std::lock_guard lock(mutex_);
  auto it = claimed_tasks_.find(token);
  if (it == claimed_tasks_.end()) return nullptr;
  auto task = std::move(it->second);
  claimed_tasks_.erase(it);
  return task;
}

// Setting a timer that exists replaces its period and callback and restarts it from `now`. For a
// null window an id that matches no timer is ignored and a fresh one from the counter is returned,
// so the caller must keep the result.
UINT_PTR ThreadQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc, std::uint64_t now) {
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  std::lock_guard lock(mutex_);
  const auto same = [&](const Timer& t) { return t.kind == TimerKind::kApplication && t.hwnd == hwnd && t.id == id; };
  auto it = std::find_if(timers_.begin(), timers_.end(), same);
  if (hwnd == nullptr && it == timers_.end()) id = next_thread_timer_id_++;
  if (it == timers_.end()) {
    timers_.push_back(Timer{hwnd, id, elapse, now + elapse, proc, TimerKind::kApplication, 0});
  } else {
    it->elapse = elapse;
    it->due = now + elapse;
    it->proc = proc;
  }
  // A waiting thread may have chosen its deadline before this timer existed, so it must wake and
  // ask NextTimerDue again.
  NotifyLocked();
  return id;
}

// Nobody is woken, because removing a timer can only move the next deadline later.
bool ThreadQueue::KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard lock(mutex_);
  return std::erase_if(timers_, [&](const Timer& t) {
           return t.kind == TimerKind::kApplication && t.hwnd == hwnd && t.id == id;
         }) != 0;
}

bool ThreadQueue::IsTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) const {
  std::lock_guard lock(mutex_);
  return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
    return t.kind == TimerKind::kApplication && t.hwnd == hwnd && t.id == id && t.proc == proc;
  });
}

void ThreadQueue::StartHover(HWND hwnd, UINT elapse, LPARAM point, std::uint64_t now) {
  std::lock_guard lock(mutex_);
  // The queue holds one hover timer at a time, so starting one for a window drops that of any
  // other.
  std::erase_if(timers_, [&](const Timer& t) { return t.kind == TimerKind::kHover; });
  timers_.push_back(Timer{hwnd, 0, elapse, now + elapse, nullptr, TimerKind::kHover, point});
  NotifyLocked();
}

void ThreadQueue::CancelHover(HWND hwnd) {
  std::lock_guard lock(mutex_);
  std::erase_if(timers_, [&](const Timer& t) { return t.kind == TimerKind::kHover && t.hwnd == hwnd; });
}

// Thread tasks are posted with a null window, so they survive the removal of a real one.
void ThreadQueue::ForgetWindow(HWND hwnd) {
  std::lock_guard lock(mutex_);
  std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
  std::erase_if(posted_, [&](const Posted& p) { return p.msg.hwnd == hwnd; });
  std::erase_if(input_, [&](const InputEvent& e) { return e.hwnd == hwnd; });
}

void ThreadQueue::Clear() {
  std::deque<Posted> posted;
  std::map<LPARAM, std::unique_ptr<Task>> claimed;
  {
    std::lock_guard lock(mutex_);
    posted.swap(posted_);
    claimed.swap(claimed_tasks_);
    input_.clear();
    timers_.clear();
    quit_ = false;
    NotifyLocked();
  }
  // Tasks are destroyed outside the lock: their captures may post again.
}

}  // namespace win32::detail
