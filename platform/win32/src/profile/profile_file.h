// Reading a profile file whole and replacing it atomically.
#pragma once

#include <string>

#include "win32/types.h"

namespace win32::profile {

// Larger files are refused: a profile holds a few settings, and the limit
// keeps a wrong path (a disk image, a device) from exhausting memory.
inline constexpr std::size_t kMaxProfileFileBytes = 16u << 20;

struct FileRead {
  DWORD error = 0;  // ERROR_SUCCESS, or the Windows code for why nothing was read
  std::string bytes;
};

FileRead ReadProfileFile(const std::string& path);

// Writes beside the file, then renames over it, so readers and a crash see
// either the old or the new text. A symbolic link is followed, not replaced;
// an existing file keeps its permission bits. Answers a Windows error code.
DWORD ReplaceProfileFile(const std::string& path, const std::string& bytes);

}  // namespace win32::profile
