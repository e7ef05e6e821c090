// The part of a named object that other processes see: a file in the runtime
// directory whose byte-range locks belong to the open file description, so the
// kernel drops them when the last descriptor closes, even when a process dies.
//
//   byte 0  data: 1 while some thread owns the object, so the next owner can
//           tell that the previous one ended without releasing it
//   byte 1  lock: every process that has the object open holds a read lock;
//           one that gets a write lock is alone and so creates the object
//   byte 2  lock: the owning process holds a write lock
#pragma once

#include <memory>
#include <string>

#include "../ipc/unique_fd.h"
#include "deadline.h"

namespace win32::sync {

enum class OwnershipResult { kAcquired, kAbandoned, kTimedOut, kFailed };

class SharedObjectFile {
 public:
  struct Opened {
    std::unique_ptr<SharedObjectFile> file;
    bool already_existed = false;
    bool owned = false;  // Ownership was taken while creating.
  };

  // Opens the object at `path` for this process. When no other process has it
  // open it is created, taking ownership if `take_ownership`. `file` is null
  // when the path is not a regular file of ours or cannot be locked.
  static Opened Open(const std::string& path, bool take_ownership);

  OwnershipResult LockOwnership(Deadline deadline);
  // `released` false leaves the mark that tells the next owner the mutex was abandoned.
  void UnlockOwnership(bool released);

 private:
  explicit SharedObjectFile(ipc::UniqueFd fd) : fd_(std::move(fd)) {}

  ipc::UniqueFd fd_;
};

}  // namespace win32::sync
