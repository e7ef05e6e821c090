/*
 * Translates errno values into Windows error codes, and either of them into an English phrase,
 * from one constant table searched top down. Errno lookups go through ByErrno, while ErrorCause
 * matches on the code column, so row order decides its answer. The two can differ for one failure:
 * EACCES gives "permission denied", but its code ERROR_ACCESS_DENIED gives the longer general
 * phrase, whose row comes first.
 */
#include "win32/file_errors.h"

#include <cerrno>
#include <cstring>

#include "win32/profile.h"

namespace win32 {
namespace {

struct FileError {
  int error_number;  // 0: a code the layer answers for its own reasons
  DWORD code;
  const char* cause;
};

// The first row of a code gives its cause; a code reached for several
// reasons leads with the row that names them all.
constexpr FileError kFileErrors[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND, "no such file or folder"},
    {0, ERROR_PATH_NOT_FOUND, "its folder does not exist, or its path is not one of this machine"},
    {ENOTDIR, ERROR_DIRECTORY, "a part of its path is not a folder"},
    {EISDIR, ERROR_DIRECTORY_NOT_SUPPORTED, "it is a folder, not a file"},
    {ELOOP, ERROR_CANT_RESOLVE_FILENAME, "too many levels of symbolic links (a link loop)"},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE, "its name is too long"},
    {EROFS, ERROR_WRITE_PROTECT, "the file system is read-only"},
    {ENOSPC, ERROR_DISK_FULL, "no space is left on the device"},
    {EDQUOT, ERROR_DISK_QUOTA_EXCEEDED, "the disk quota is used up"},
    {EIO, ERROR_IO_DEVICE, "the device reported an input/output error"},
    {0, ERROR_ACCESS_DENIED,
     "access is denied (it is read-only, is not a regular file, belongs to another user, or its permissions "
     "forbid it)"},
    {EACCES, ERROR_ACCESS_DENIED, "permission denied"},
    {EPERM, ERROR_ACCESS_DENIED, "the operation is not permitted"},
    {EEXIST, ERROR_ALREADY_EXISTS, "it already exists"},
    {EBUSY, ERROR_BUSY, "it is in use"},
    {ETXTBSY, ERROR_BUSY, "it is in use"},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES, "too many files are open"},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES, "too many files are open"},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY, "not enough memory"},
    {0, ERROR_STOPPED_ON_SYMLINK, "it is a symbolic link, and nothing is written through one"},
    {0, ERROR_FILE_TOO_LARGE, "it is larger than a file of its kind may be"},
};

const FileError* ByErrno(int error) {
  // Rows without an errno hold 0; without this guard, 0 would match the ERROR_PATH_NOT_FOUND row.
  if (error == 0) return nullptr;
  for (const FileError& row : kFileErrors) {
    if (row.error_number == error) return &row;
  }
  return nullptr;
}

}  // namespace

DWORD ErrorFromErrno(int error) {
  const FileError* row = ByErrno(error);
  // An errno without a row, and 0 as well, is reported as access denied, so the result is never a
  // success code.
  return row != nullptr ? row->code : ERROR_ACCESS_DENIED;
}

std::string ErrnoCause(int error) {
  const FileError* row = ByErrno(error);
  // The phrase is copied into the returned string at once, as strerror's buffer may be overwritten
  // by a later call.
  return row != nullptr ? row->cause : std::strerror(error);
}

std::string ErrorCause(DWORD error) {
  for (const FileError& row : kFileErrors) {
    if (row.code == error) return row.cause;
  }
  // An empty string means the code has no row; FormatMessageW tests for exactly that.
  return {};
}

}  // namespace win32
