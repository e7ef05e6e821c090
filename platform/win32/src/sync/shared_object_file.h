// The part of a named object that other processes see: a file in the runtime
// directory whose byte-range locks belong to the open file description, so the
// kernel drops them when the last descriptor closes, even when a process dies.
//
//   byte 0  data: 1 while some thread owns the object, so the next owner can
//           tell that the previous one ended without releasing it
//   byte 1  lock: every process that has the object open holds a read lock;
//           one that gets a write lock is alone and so creates the object
//   byte 2  lock: the owning process holds a write lock
//
// A lock on a file that no name reaches any more protects nothing: a temp
// cleaner or a person may remove the file (or its directory) while the object
// is open, and the next process to open the name would find it free. So every
// open file is watched (object_keeper.h) and, once its name no longer leads to
// it, made anew under the name with this process's locks taken again.
#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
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
  ~SharedObjectFile();

  OwnershipResult LockOwnership(Deadline deadline);
  // `released` false leaves the mark that tells the next owner the mutex was abandoned.
  void UnlockOwnership(bool released);

  // Called by the keeper: when the name no longer leads to this file, makes
  // the file anew (in the runtime directory as it is now) and takes this
  // process's locks on it again. False when that failed.
  bool KeepInPlace();

 private:
  SharedObjectFile(ipc::UniqueFd fd, std::string path);
  bool InPlace() const;

  std::mutex mutex_;  // Guards everything below against the keeper.
  ipc::UniqueFd fd_;
  std::string path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  bool owned_ = false;  // This process holds the ownership lock.
};

}  // namespace win32::sync
