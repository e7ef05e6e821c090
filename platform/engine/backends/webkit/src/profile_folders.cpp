/*
 * Turns the cache folder into a POSIX root and derives the rest from it: a root of /p gives
 * /p/data, /p/cache and /p/data/cookies.sqlite.
 */
#include "profile_folders.h"

#include "win32/paths.h"

namespace korvel::webkit {

std::optional<ProfileFolders> ProfileFoldersFor(const std::wstring& cache_path) {
  const std::optional<std::string> root = win32::ToPosixPath(cache_path);
  if (!root || root->empty()) return std::nullopt;
  ProfileFolders folders;
  folders.data = *root + "/data";
  folders.cache = *root + "/cache";
  folders.cookies = folders.data + "/cookies.sqlite";
  return folders;
}

}  // namespace korvel::webkit
