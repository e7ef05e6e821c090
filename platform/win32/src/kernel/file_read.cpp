/*
 * Reads a whole regular file into memory up to a caller's limit, and answers either its bytes or
 * an error code with a phrase. The file is opened first and then examined through its descriptor,
 * so the checks and the reads concern the same file even if the path is replaced meanwhile.
 * Failures return a fresh result, so partly read bytes are dropped.
 */
#include "win32/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ipc/unique_fd.h"
#include "win32/profile.h"

namespace win32 {
namespace {

FileContents Failure(DWORD error, std::string problem) {
  FileContents result;
  result.error = error;
  result.problem = std::move(problem);
  return result;
}

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a pipe, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  return "is not a regular file";
}

}  // namespace

FileContents ReadRegularFile(const std::string& path, std::size_t max_bytes) {
  // O_NONBLOCK: opening a pipe must not wait for a writer that never comes.
  ipc::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.Get() < 0) {
    // Saved first, because later calls may change errno and both lookups need the same value.
    const int error = errno;
    return Failure(ErrorFromErrno(error), ErrnoCause(error));
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) {
    const int error = errno;
    return Failure(ErrorFromErrno(error), ErrnoCause(error));
  }
  if (!S_ISREG(info.st_mode)) {
    return Failure(ERROR_ACCESS_DENIED, KindOf(info.st_mode));
  }
  const std::string too_large = "is larger than " + std::to_string(max_bytes) + " bytes";
  // The limit is inclusive: with max_bytes 100, a file of 100 bytes passes and one of 101 fails.
  if (static_cast<std::size_t>(info.st_size) > max_bytes) {
    return Failure(ERROR_FILE_TOO_LARGE, too_large);
  }
  FileContents result;
  result.bytes.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      return Failure(ErrorFromErrno(error), ErrnoCause(error));
    }
    if (n == 0) break;
    result.bytes.append(chunk, static_cast<std::size_t>(n));
    // Tested after each append, so the buffer can exceed the limit by at most one chunk before the
    // read is given up.
    if (result.bytes.size() > max_bytes) {  // The file grew while we read it.
      return Failure(ERROR_FILE_TOO_LARGE, too_large);
    }
  }
  return result;
}

}  // namespace win32
