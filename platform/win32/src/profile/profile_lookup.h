// Loading a profile file by its Windows name, shared by the read and write
// functions.
#pragma once

#include <optional>
#include <string>

#include "profile/ini_document.h"
#include "profile/profile_text.h"
#include "win32/types.h"

namespace win32::profile {

struct LoadedProfile {
  DWORD error = 0;         // ERROR_SUCCESS when `document` holds the file
  std::string posix_path;  // empty when the name maps to no path
  FileEncoding encoding = FileEncoding::kUtf8;
  IniDocument document;
};

// A missing file answers ERROR_FILE_NOT_FOUND with an empty document.
LoadedProfile LoadProfile(LPCWSTR file_name);

}  // namespace win32::profile
