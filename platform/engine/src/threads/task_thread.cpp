/*
 * Runs tasks one at a time on a dedicated thread. Post puts them in a ready queue or in a map
 * ordered by due time, and Run moves due ones across before taking the next. The mutex covers both
 * containers but not the execution of a task, so a task may post to its own thread. The stopping
 * flag is never reset, so an object serves a single run.
 */
#include "threads/task_thread.h"

#include <utility>
#include <vector>

namespace engine {
namespace {

thread_local const TaskThread* tls_current = nullptr;

}  // namespace

TaskThread::TaskThread(CefThreadId id) : id_(id) {}

// Destroying a std::thread that is still joinable would terminate the process.
TaskThread::~TaskThread() { Stop(); }

const TaskThread* TaskThread::Current() { return tls_current; }

void TaskThread::Start() {
  if (thread_.joinable()) return;
  // The probe captures this object, so Stop has to unregister it before the object goes. It looks
  // only at pending_, so delayed tasks that are not yet due do not count as work.
  probe_ = win32::RegisterPendingWorkProbe([this] { return pending_.load() > 0; });
  probe_registered_ = true;
  thread_ = std::thread([this] { Run(); });
}

bool TaskThread::Post(CefRefPtr<CefTask> task, int64 delay_ms) {
  if (!task) return false;
  std::lock_guard lock(mutex_);
  if (stopping_ || !thread_.joinable()) return false;
  if (delay_ms > 0) {
    delayed_.emplace(Clock::now() + std::chrono::milliseconds(delay_ms), std::move(task));
  } else {
    ++pending_;
    ready_.push_back(std::move(task));
  }
  // Delayed tasks wake the thread too, since the new one may be due before the one it is sleeping
  // for.
  wake_.notify_one();
  return true;
}

void TaskThread::Stop() {
  // Declared outside the locked block so that the tasks die unlocked: a destructor that posts here
  // would need the same mutex.
  std::multimap<Clock::time_point, CefRefPtr<CefTask>> never_due;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    never_due.swap(delayed_);
    wake_.notify_one();
  }
  if (thread_.joinable()) thread_.join();
  never_due.clear();
  if (probe_registered_) {
    win32::UnregisterPendingWorkProbe(probe_);
    probe_registered_ = false;
    win32::NotifyPendingWorkChanged();
  }
}

// The caller must hold mutex_. With tasks due at 10, 20 and 50 and a now of 20, the first two move
// and 50 is returned; max() means that no delayed task is left.
TaskThread::Clock::time_point TaskThread::PromoteDueLocked(Clock::time_point now) {
  while (!delayed_.empty() && delayed_.begin()->first <= now) {
    ++pending_;
    ready_.push_back(std::move(delayed_.begin()->second));
    delayed_.erase(delayed_.begin());
  }
  return delayed_.empty() ? Clock::time_point::max() : delayed_.begin()->first;
}

void TaskThread::Run() {
  tls_current = this;
  for (;;) {
    CefRefPtr<CefTask> task;
    {
      std::unique_lock lock(mutex_);
      for (;;) {
        const Clock::time_point next_due = PromoteDueLocked(Clock::now());
        // Checked again after every wake-up, because a wait may also end without a notification.
        if (!ready_.empty() || stopping_) break;
        if (next_due == Clock::time_point::max()) {
          wake_.wait(lock);
        } else {
          wake_.wait_until(lock, next_due);
        }
      }
      if (ready_.empty()) break;  // Stopping and drained.
      task = std::move(ready_.front());
      ready_.pop_front();
    }
    task->Execute();
    // Release before counting the task done: its destructor may still post.
    task = nullptr;
    FinishedOne();
  }
  tls_current = nullptr;
}

void TaskThread::FinishedOne() {
  // Outside our lock: the Windows layer calls the probe under its own lock.
  if (--pending_ == 0) win32::NotifyPendingWorkChanged();
}

}  // namespace engine
