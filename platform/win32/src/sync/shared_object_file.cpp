#include "shared_object_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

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

// The kernel offers no timed lock; a finite wait polls, backing off up to 20 ms.
LockResult LockUntil(int fd, short type, off_t byte, Deadline deadline) {
  if (!deadline) return TryLock(fd, type, byte, /*wait=*/true);
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    const LockResult result = TryLock(fd, type, byte, /*wait=*/false);
    if (result != LockResult::kBusy) return result;
    const auto now = Clock::now();
    if (now >= *deadline) return LockResult::kBusy;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, *deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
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

}  // namespace

SharedObjectFile::Opened SharedObjectFile::Open(const std::string& path, bool take_ownership) {
  ipc::UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.Valid() || !IsPrivateRegularFile(fd.Get())) return {};

  Opened opened;
  switch (TryLock(fd.Get(), F_WRLCK, kPresenceByte, /*wait=*/false)) {
    case LockResult::kLocked:
      // Alone: whatever an earlier generation of the object left is stale.
      WriteOwnedMark(fd.Get(), false);
      if (take_ownership && TryLock(fd.Get(), F_WRLCK, kOwnershipByte, /*wait=*/false) == LockResult::kLocked) {
        WriteOwnedMark(fd.Get(), true);
        opened.owned = true;
      }
      // Converting the lock in place leaves no moment where another process
      // could find the object missing.
      if (TryLock(fd.Get(), F_RDLCK, kPresenceByte, /*wait=*/false) != LockResult::kLocked) return {};
      break;
    case LockResult::kBusy:
      opened.already_existed = true;
      if (LockUntil(fd.Get(), F_RDLCK, kPresenceByte, Clock::now() + kCreatorWait) != LockResult::kLocked) return {};
      break;
    case LockResult::kFailed:
      return {};
  }
  opened.file.reset(new SharedObjectFile(std::move(fd)));
  return opened;
}

OwnershipResult SharedObjectFile::LockOwnership(Deadline deadline) {
  switch (LockUntil(fd_.Get(), F_WRLCK, kOwnershipByte, deadline)) {
    case LockResult::kLocked:
      break;
    case LockResult::kBusy:
      return OwnershipResult::kTimedOut;
    case LockResult::kFailed:
      return OwnershipResult::kFailed;
  }
  const bool abandoned = ReadOwnedMark(fd_.Get());
  WriteOwnedMark(fd_.Get(), true);
  return abandoned ? OwnershipResult::kAbandoned : OwnershipResult::kAcquired;
}

void SharedObjectFile::UnlockOwnership(bool released) {
  if (released) WriteOwnedMark(fd_.Get(), false);
  Unlock(fd_.Get(), kOwnershipByte);
}

}  // namespace win32::sync
