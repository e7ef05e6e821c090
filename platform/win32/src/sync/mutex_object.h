// A mutex as Windows has it: owned by one thread at a time, recursively, and
// handed on as abandoned when its owner thread ends without releasing it.
// A named one is also owned across processes through its shared file.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "deadline.h"
#include "shared_object_file.h"

namespace win32::sync {

enum class WaitResult { kAcquired, kAbandoned, kTimedOut, kFailed };

class MutexObject : public std::enable_shared_from_this<MutexObject> {
 public:
  // A mutex private to this process; the calling thread owns it if `initial_owner`.
  static std::shared_ptr<MutexObject> CreateUnnamed(bool initial_owner);

  struct OpenedNamed {
    std::shared_ptr<MutexObject> mutex;  // Null when the shared file is unusable.
    bool already_existed = false;
  };
  // Joins the object another process may have made at `path`; the calling
  // thread owns it if `initial_owner` and no process had it open.
  static OpenedNamed OpenNamed(const std::string& path, bool initial_owner);

  WaitResult Acquire(Deadline deadline);
  // False when the calling thread does not own the mutex.
  bool Release();
  // Called when `thread` ends: if it still owns the mutex, the next owner learns it was abandoned.
  void Abandon(std::thread::id thread);

 private:
  explicit MutexObject(std::unique_ptr<SharedObjectFile> file) : file_(std::move(file)) {}
  void TakeInitialOwnership();

  std::mutex mutex_;
  std::condition_variable freed_;
  // Set from the moment a local thread starts taking the shared lock, so the
  // other threads of this process queue here rather than in the kernel.
  bool busy_ = false;
  std::thread::id owner_;
  unsigned recursion_ = 0;
  bool abandoned_ = false;  // Only for unnamed mutexes; named ones keep the mark in their file.
  std::unique_ptr<SharedObjectFile> file_;
};

}  // namespace win32::sync
