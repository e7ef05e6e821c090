/*
 * Routes posted tasks by thread id to the UI thread or to one of two worker threads. Start creates
 * both workers under a single lock, and posting takes the same lock to find its target. Stop first
 * empties the shared pointers, so later posts are refused while the workers finish what they hold.
 */
#include "threads/engine_threads.h"

#include <memory>
#include <mutex>

#include "threads/task_thread.h"
#include "threads/ui_thread.h"

namespace engine::threads {
namespace {

struct Threads {
  std::mutex mutex;
  std::unique_ptr<TaskThread> io;
  std::unique_ptr<TaskThread> file;
};

Threads& State() {
  static Threads threads;
  return threads;
}

// These four ids share one thread, so their tasks run one after another and must not wait for each
// other.
bool IsFileThreadId(CefThreadId id) {
  return id == TID_FILE_BACKGROUND || id == TID_FILE_USER_VISIBLE || id == TID_FILE_USER_BLOCKING ||
         id == TID_PROCESS_LAUNCHER;
}

bool PostToWorker(CefThreadId id, CefRefPtr<CefTask> task, int64 delay_ms) {
  Threads& state = State();
  // Held through the call to Post, so that Stop cannot take the worker away and destroy it in
  // between. An unknown id or a stopped engine leaves the target null and gives false.
  std::lock_guard lock(state.mutex);
  TaskThread* target = id == TID_IO ? state.io.get() : IsFileThreadId(id) ? state.file.get() : nullptr;
  return target && target->Post(std::move(task), delay_ms);
}

}  // namespace

void Start() {
  Threads& state = State();
  std::lock_guard lock(state.mutex);
  // The two pointers are set and emptied together, so io alone tells whether both workers exist.
  if (state.io) return;
  state.io = std::make_unique<TaskThread>(TID_IO);
  state.file = std::make_unique<TaskThread>(TID_FILE_BACKGROUND);
  state.io->Start();
  state.file->Start();
}

void Stop() {
  std::unique_ptr<TaskThread> io;
  std::unique_ptr<TaskThread> file;
  {
    Threads& state = State();
    std::lock_guard lock(state.mutex);
    // Once moved out, the pointers are null: a second Stop finds nothing to do, and Start may
    // create new workers. Joining under the lock would deadlock with a draining task that posts.
    io = std::move(state.io);
    file = std::move(state.file);
  }
  // Unlocked: the draining tasks may still post (and be refused).
  if (io) io->Stop();
  if (file) file->Stop();
}

bool Running() {
  Threads& state = State();
  std::lock_guard lock(state.mutex);
  // Turns false as soon as Stop has taken the workers, even if their tasks are still running.
  return state.io != nullptr;
}

}  // namespace engine::threads

bool CefCurrentlyOn(CefThreadId threadId) {
  if (threadId == TID_UI) return engine::ui_thread::IsCurrent();
  const engine::TaskThread* current = engine::TaskThread::Current();
  if (!current) return false;
  if (threadId == TID_IO) return current->id() == TID_IO;
  // The file thread carries only TID_FILE_BACKGROUND as its id, so while on it a question about
  // TID_PROCESS_LAUNCHER is also answered with true.
  return engine::threads::IsFileThreadId(threadId) && current->id() == TID_FILE_BACKGROUND;
}

bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task) { return CefPostDelayedTask(threadId, task, 0); }

bool CefPostDelayedTask(CefThreadId threadId, CefRefPtr<CefTask> task, int64 delay_ms) {
  if (!task) return false;
  if (threadId == TID_UI) return engine::ui_thread::Post(std::move(task), delay_ms);
  return engine::threads::PostToWorker(threadId, std::move(task), delay_ms);
}
