// Reading a profile file whole and replacing it atomically, with the checks
// that keep a file others control from being trusted or written through.
#pragma once

#include <sys/types.h>

#include <string>

#include "win32/types.h"

namespace win32::profile {

// Larger files are refused: a profile holds a few settings, and the limit
// keeps a wrong path (a disk image, a device) from exhausting memory.
inline constexpr std::size_t kMaxProfileFileBytes = 16u << 20;

// What tells one version of a file from another without reading it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modified_ns = 0;
  long long changed_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct FileCheck {
  DWORD error = 0;      // ERROR_SUCCESS, or the Windows code for why the file is not used
  std::string problem;  // for the user, when error is not ERROR_SUCCESS or ERROR_FILE_NOT_FOUND
  FileIdentity identity;
};

// Looks at the file without reading its text. A file that users other than
// its owner can change (group- or world-writable) is refused, whoever owns
// it: whoever can change it would decide what the program trusts.
FileCheck CheckProfileFile(const std::string& path);

struct FileRead {
  FileCheck check;
  std::string bytes;
};

FileRead ReadProfileFile(const std::string& path);

// Writes beside the file, then renames over it, so readers and a crash see
// either the old or the new text. Never writes through a symbolic link or
// over a file that is read-only or belongs to another user; keeps an
// existing file's permission bits and creates a new one with mode 0600.
// Answers ERROR_SUCCESS or the Windows code, with `problem` set.
DWORD ReplaceProfileFile(const std::string& path, const std::string& bytes, std::string& problem);

}  // namespace win32::profile
