// Loading a profile file by its Windows name, shared by the read and write
// functions. A file is parsed once and kept while it stays the same, so a
// program reading many settings from a large file pays for one parse.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "profile/ini_document.h"
#include "profile/profile_text.h"
#include "win32/types.h"

namespace win32::profile {

struct ParsedProfile {
  FileEncoding encoding = FileEncoding::kUtf8;
  IniDocument document;
};

struct LoadedProfile {
  DWORD error = 0;         // ERROR_SUCCESS when `parsed` holds the file
  std::string posix_path;  // empty when the name maps to no path
  std::shared_ptr<const ParsedProfile> parsed;  // never null; empty when the file is not used
};

// A missing file answers ERROR_FILE_NOT_FOUND with an empty document. A file
// that is there but cannot be used is reported once on the debug output,
// naming the file and the cause, until that changes.
LoadedProfile LoadProfile(LPCWSTR file_name);

// Called after the file at `posix_path` was replaced, so the next load reads it.
void ForgetProfile(const std::string& posix_path);

}  // namespace win32::profile
