// Where WebKit keeps what it writes for the running engine: the one place
// that decides the folders of site data (cookies among it) and of the cache.
#pragma once

#include <optional>
#include <string>

namespace korvel::webkit {

struct ProfileFolders {
  std::string data;     // Site data that must outlive the program: cookies, storage.
  std::string cache;    // What WebKit may throw away and fetch again.
  std::string cookies;  // The cookie database, inside `data`.
};

// The folders of a profile kept under the settings' cache folder (Windows
// form, as the program names it); none when that names no local folder.
std::optional<ProfileFolders> ProfileFoldersFor(const std::wstring& cache_path);

}  // namespace korvel::webkit
