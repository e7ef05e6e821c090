#include "shared_object_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "../ipc/ipc.h"
#include "../ipc/notice.h"
#include "object_keeper.h"

namespace win32::sync {
namespace {

constexpr off_t kOwnedMarkByte = 0;
constexpr off_t kPresenceByte = 1;
constexpr off_t kOwnershipByte = 2;

// A creator holds the presence write lock only while setting the object up.
constexpr auto kCreatorWait = std::chrono::seconds(2);

enum class LockResult { kLocked, kBusy, kFailed };

LockResult TryLock(int fd, short type, off_t byte, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return LockResult::kLocked;
    if (errno == EINTR) continue;
    return (errno == EAGAIN || errno == EACCES) ? LockResult::kBusy : LockResult::kFailed;
  }
}

// The kernel offers no timed lock, and a file made anew by the keeper must be
// picked up by waits already under way: every wait polls, backing off up to
// 20 ms. `try_lock` answers one attempt.
template <typename TryOnce>
LockResult LockUntil(TryOnce try_lock, Deadline deadline) {
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    const LockResult result = try_lock();
    if (result != LockResult::kBusy) return result;
    const auto now = Clock::now();
    if (deadline && now >= *deadline) return LockResult::kBusy;
    std::this_thread::sleep_for(deadline ? std::min<Clock::duration>(pause, *deadline - now) : pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

LockResult LockUntil(int fd, short type, off_t byte, Deadline deadline) {
  return LockUntil([&] { return TryLock(fd, type, byte, /*wait=*/false); }, deadline);
}

void Unlock(int fd, off_t byte) {
  struct flock lock {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  ::fcntl(fd, F_OFD_SETLK, &lock);
}

void WriteOwnedMark(int fd, bool owned) {
  const char mark = owned ? 1 : 0;
  while (::pwrite(fd, &mark, 1, kOwnedMarkByte) < 0 && errno == EINTR) {
  }
}

bool ReadOwnedMark(int fd) {
  char mark = 0;
  ssize_t got;
  while ((got = ::pread(fd, &mark, 1, kOwnedMarkByte)) < 0 && errno == EINTR) {
  }
  return got == 1 && mark == 1;
}

bool IsPrivateRegularFile(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

struct Joined {
  ipc::UniqueFd fd;
  bool already_existed = false;
  bool owned = false;
};

// Opens `path` and takes this process's presence lock, creating the object
// when no other process has it open; `take_ownership` takes it then too.
// No descriptor when the file is not a private one of ours or cannot be locked.
Joined Join(const std::string& path, bool take_ownership) {
  Joined joined;
  ipc::UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.Valid() || !IsPrivateRegularFile(fd.Get())) return {};
  switch (TryLock(fd.Get(), F_WRLCK, kPresenceByte, /*wait=*/false)) {
    case LockResult::kLocked:
      // Alone: whatever an earlier generation of the object left is stale.
      WriteOwnedMark(fd.Get(), false);
      if (take_ownership && TryLock(fd.Get(), F_WRLCK, kOwnershipByte, /*wait=*/false) == LockResult::kLocked) {
        WriteOwnedMark(fd.Get(), true);
        joined.owned = true;
      }
      // Converting the lock in place leaves no moment where another process
      // could find the object missing.
      if (TryLock(fd.Get(), F_RDLCK, kPresenceByte, /*wait=*/false) != LockResult::kLocked) return {};
      break;
    case LockResult::kBusy:
      joined.already_existed = true;
      if (LockUntil(fd.Get(), F_RDLCK, kPresenceByte, Clock::now() + kCreatorWait) != LockResult::kLocked) return {};
      break;
    case LockResult::kFailed:
      return {};
  }
  joined.fd = std::move(fd);
  return joined;
}

std::string FileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

SharedObjectFile::Opened SharedObjectFile::Open(const std::string& path, bool take_ownership) {
  Joined joined = Join(path, take_ownership);
  if (!joined.fd.Valid()) return {};
  Opened opened;
  opened.already_existed = joined.already_existed;
  opened.owned = joined.owned;
  opened.file.reset(new SharedObjectFile(std::move(joined.fd), path));
  opened.file->owned_ = joined.owned;
  Keep(opened.file.get());
  return opened;
}

SharedObjectFile::SharedObjectFile(ipc::UniqueFd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {
  struct stat info {};
  if (::fstat(fd_.Get(), &info) == 0) {
    device_ = info.st_dev;
    inode_ = info.st_ino;
  }
}

SharedObjectFile::~SharedObjectFile() { Forget(this); }

OwnershipResult SharedObjectFile::LockOwnership(Deadline deadline) {
  const LockResult result = LockUntil(
      [this] {
        std::lock_guard lock(mutex_);
        const LockResult once = TryLock(fd_.Get(), F_WRLCK, kOwnershipByte, /*wait=*/false);
        if (once == LockResult::kLocked) owned_ = true;
        return once;
      },
      deadline);
  switch (result) {
    case LockResult::kLocked:
      break;
    case LockResult::kBusy:
      return OwnershipResult::kTimedOut;
    case LockResult::kFailed:
      return OwnershipResult::kFailed;
  }
  std::lock_guard lock(mutex_);
  const bool abandoned = ReadOwnedMark(fd_.Get());
  WriteOwnedMark(fd_.Get(), true);
  return abandoned ? OwnershipResult::kAbandoned : OwnershipResult::kAcquired;
}

void SharedObjectFile::UnlockOwnership(bool released) {
  std::lock_guard lock(mutex_);
  if (released) WriteOwnedMark(fd_.Get(), false);
  Unlock(fd_.Get(), kOwnershipByte);
  owned_ = false;
}

bool SharedObjectFile::InPlace() const {
  struct stat info {};
  return ::lstat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
}

bool SharedObjectFile::KeepInPlace() {
  std::lock_guard lock(mutex_);
  if (InPlace()) return true;
  // The directory itself may be gone, or taken by someone else meanwhile.
  const std::string directory = ipc::RuntimeDirectory();
  const std::string path = directory.empty() ? std::string() : directory + '/' + FileName(path_);
  Joined joined = path.empty() ? Joined{} : Join(path, owned_);
  if (!joined.fd.Valid()) {
    ipc::NoticeOnce("the lock file " + path_ + " was removed and cannot be made again: one instance per user "
                    "cannot be guaranteed");
    return false;
  }
  if (owned_ && !joined.owned) {
    // Someone made the file before us: a second owner is already running.
    if (TryLock(joined.fd.Get(), F_WRLCK, kOwnershipByte, /*wait=*/false) == LockResult::kLocked) {
      WriteOwnedMark(joined.fd.Get(), true);
    } else {
      ipc::NoticeOnce("the lock file " + path_ + " was replaced while this process held it; another process "
                      "holds it now: one instance per user cannot be guaranteed");
    }
  }
  ipc::NoticeOnce("the lock file " + path_ + " was removed while in use; made it again at " + path);
  struct stat info {};
  ::fstat(joined.fd.Get(), &info);
  // Closing the old descriptor drops this process's locks on the file no name reaches.
  fd_ = std::move(joined.fd);
  path_ = path;
  device_ = info.st_dev;
  inode_ = info.st_ino;
  return true;
}

}  // namespace win32::sync
