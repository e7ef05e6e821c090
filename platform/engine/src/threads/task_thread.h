// One engine thread with its own task queue (the IO and file threads).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "include/cef_task.h"
#include "win32/idle.h"

namespace engine {

class TaskThread {
 public:
  explicit TaskThread(CefThreadId id);
  ~TaskThread();
  TaskThread(const TaskThread&) = delete;
  TaskThread& operator=(const TaskThread&) = delete;

  // Starts the thread and registers it as pending work with the Windows
  // layer's idle detection, so a queue waiting for idle also waits for tasks
  // here that may post back.
  void Start();
  // Queues `task` (after `delay_ms`, if positive). False once stopping: the
  // task is then released by the caller's reference only.
  bool Post(CefRefPtr<CefTask> task, int64 delay_ms);
  // Runs every task already due, releases the delayed ones and joins.
  // Called from another thread; repeated calls do nothing.
  void Stop();

  // The engine thread the caller runs on, if it is one of these.
  static const TaskThread* Current();
  CefThreadId id() const { return id_; }

 private:
  using Clock = std::chrono::steady_clock;

  void Run();
  // Moves due delayed tasks to the ready queue; answers the next due time.
  Clock::time_point PromoteDueLocked(Clock::time_point now);
  void FinishedOne();

  const CefThreadId id_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<CefRefPtr<CefTask>> ready_;
  // Equal due times keep posting order (multimap inserts after equal keys).
  std::multimap<Clock::time_point, CefRefPtr<CefTask>> delayed_;
  bool stopping_ = false;
  // Ready tasks plus the one running; read by the idle probe without a lock.
  std::atomic<int> pending_{0};
  win32::ProbeId probe_ = 0;
  bool probe_registered_ = false;
  std::thread thread_;
};

}  // namespace engine
