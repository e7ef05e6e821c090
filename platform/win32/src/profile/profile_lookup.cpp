#include "profile/profile_lookup.h"

#include "profile/profile_file.h"
#include "win32/kernel.h"
#include "win32/paths.h"

namespace win32::profile {

LoadedProfile LoadProfile(LPCWSTR file_name) {
  LoadedProfile loaded;
  const std::optional<std::string> path = file_name != nullptr ? win32::ToPosixPath(file_name) : std::nullopt;
  if (!path) {
    loaded.error = file_name != nullptr ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER;
    return loaded;
  }
  loaded.posix_path = *path;
  FileRead read = ReadProfileFile(*path);
  loaded.error = read.error;
  if (read.error != ERROR_SUCCESS) return loaded;
  DecodedFile decoded = DecodeFileBytes(read.bytes);
  loaded.encoding = decoded.encoding;
  loaded.document = IniDocument::Parse(decoded.utf8);
  return loaded;
}

}  // namespace win32::profile
