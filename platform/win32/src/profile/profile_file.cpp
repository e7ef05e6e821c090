#include "profile/profile_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <optional>

#include "win32/file_read.h"
#include "win32/kernel.h"
#include "win32/profile.h"

namespace win32::profile {
namespace {

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string NotAFile(mode_t mode) {
  if (S_ISFIFO(mode)) return "it is a named pipe, not a regular file";
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
  return "it is a device, not a regular file";
}

// Where the link at `path` points, made absolute when the link names its
// target relative to its own folder; no value when `path` is not a link.
std::optional<std::string> DanglingLinkTarget(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return std::nullopt;
  std::string target(PATH_MAX, '\0');
  const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
  if (length < 0) return std::string("a target that cannot be read");
  target.resize(static_cast<std::size_t>(length));
  if (!target.empty() && target.front() != '/') target = DirectoryOf(path) + "/" + target;
  return target;
}

// Octal, as ls -l's users know it from chmod: "0664".
std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

long long Nanoseconds(const timespec& time) { return time.tv_sec * 1000000000LL + time.tv_nsec; }

FileCheck Check(int fd) {
  FileCheck check;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    check.error = ErrorFromErrno(errno);
    check.problem = "its status cannot be read (" + ErrnoCause(errno) + ")";
    return check;
  }
  if (!S_ISREG(info.st_mode)) {
    check.error = ERROR_ACCESS_DENIED;
    check.problem = NotAFile(info.st_mode);
    return check;
  }
  if (static_cast<std::size_t>(info.st_size) > kMaxProfileFileBytes) {
    check.error = ERROR_FILE_TOO_LARGE;
    check.problem = "it has " + std::to_string(info.st_size) + " bytes, more than the " +
                    std::to_string(kMaxProfileFileBytes >> 20) + " MiB a profile file may have";
    return check;
  }
  // Whoever owns it: a file this user or root owns but anyone may write is
  // as much in a stranger's hands as a stranger's own file.
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    check.error = ERROR_ACCESS_DENIED;
    check.problem = "its mode is " + ModeText(info.st_mode) + ", so users other than its owner can change it (" +
                    ((info.st_mode & S_IWOTH) != 0 ? "anyone" : "its group") +
                    " may write it); make it writable by its owner only (chmod go-w)";
    return check;
  }
  check.identity = {info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
  return check;
}

// O_NONBLOCK: a name that points at a pipe must fail, not hang the caller.
int OpenForReading(const std::string& path, FileCheck& check) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    check.error = ErrorFromErrno(error);
    if (error != ENOENT) {
      check.problem = "it cannot be opened (" + ErrnoCause(error) + ")";
    } else if (const std::optional<std::string> target = DanglingLinkTarget(path)) {
      // A missing file is normal; a link to one is a setting that silently
      // does nothing, which the user should hear about.
      check.problem = "it is a symbolic link to " + *target + ", which does not exist";
    }
    return -1;
  }
  check = Check(fd);
  if (check.error != ERROR_SUCCESS) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

FileCheck CheckProfileFile(const std::string& path) {
  FileCheck check;
  const int fd = OpenForReading(path, check);
  if (fd >= 0) ::close(fd);
  return check;
}

FileRead ReadProfileFile(const std::string& path) {
  FileRead result;
  const int fd = OpenForReading(path, result.check);
  if (fd < 0) return result;
  result.bytes.reserve(static_cast<std::size_t>(result.check.identity.size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.check.error = ErrorFromErrno(errno);
      result.check.problem = "it cannot be read (" + ErrnoCause(errno) + ")";
      break;
    }
    if (n == 0) break;
    result.bytes.append(chunk, static_cast<std::size_t>(n));
    if (result.bytes.size() > kMaxProfileFileBytes) {  // the file grew while we read
      result.check.error = ERROR_FILE_TOO_LARGE;
      result.check.problem = "it grew beyond the size a profile file may have while it was read";
      break;
    }
  }
  ::close(fd);
  if (result.check.error != ERROR_SUCCESS) result.bytes.clear();
  return result;
}

DWORD ReplaceProfileFile(const std::string& path, const std::string& bytes, std::string& problem) {
  mode_t mode = 0600;
  struct stat info {};
  // lstat: the name itself is checked, so a link planted in its place is
  // refused instead of followed to a file someone else chose.
  if (::lstat(path.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode)) {
      problem = "it is a symbolic link, and a profile is never written through one";
      return ERROR_STOPPED_ON_SYMLINK;
    }
    if (!S_ISREG(info.st_mode)) {
      problem = NotAFile(info.st_mode);
      return ERROR_ACCESS_DENIED;
    }
    if (info.st_uid != ::geteuid()) {
      problem = "it belongs to another user (user id " + std::to_string(info.st_uid) + ")";
      return ERROR_ACCESS_DENIED;
    }
    if ((info.st_mode & S_IWUSR) == 0) {
      problem = "it is read-only";
      return ERROR_ACCESS_DENIED;
    }
    mode = info.st_mode & 07777;
  } else if (errno != ENOENT) {
    const int error = errno;
    problem = "it cannot be examined (" + ErrnoCause(error) + ")";
    return ErrorFromErrno(error);
  }

  std::string temp = DirectoryOf(path) + "/.korvel-profile-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    problem = "no file can be created in its folder (" + ErrnoCause(error) + ")";
    return error == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(error);
  }
  // fchmod, not the umask: the mode must not depend on how we were started.
  const bool written = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    problem = "the new text could not be written (" + ErrnoCause(error) + ")";
    ::unlink(temp.c_str());
    return ErrorFromErrno(error);
  }
  return ERROR_SUCCESS;
}

}  // namespace win32::profile
