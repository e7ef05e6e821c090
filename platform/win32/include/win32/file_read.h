// Korvel extension: reading a whole file that the program did not write
// itself (installation data, settings, pages on disk). A name that points at
// a pipe, a device or a folder fails at once instead of blocking or throwing,
// and a file larger than the caller's bound is refused.
#pragma once

#include <cstddef>
#include <string>

#include "win32/file_errors.h"
#include "win32/types.h"

namespace win32 {

struct FileContents {
  std::string bytes;        // Empty unless error is ERROR_SUCCESS.
  DWORD error = ERROR_SUCCESS;
  std::string problem;      // What is wrong, for a message; empty on success.

  bool ok() const { return error == ERROR_SUCCESS; }
};

// Reads the regular file at the POSIX path `path`, at most `max_bytes` long.
FileContents ReadRegularFile(const std::string& path, std::size_t max_bytes);

}  // namespace win32
