// Where this user's cross-process objects live: lock files of named mutexes
// and the sockets of window servers.
#pragma once

#include <optional>
#include <string>

namespace win32::ipc {

// The places a runtime directory may go, as the environment names them.
struct RuntimeDirectoryPlaces {
  std::optional<std::string> xdg_runtime_dir;  // $XDG_RUNTIME_DIR
  std::string temp_root = "/tmp";              // $TMPDIR, else /tmp
  std::optional<std::string> cache_home;       // $XDG_CACHE_HOME, else ~/.cache
};

struct ResolvedRuntimeDirectory {
  std::string path;  // Empty when no candidate is safe.
  // Why the shared directory was passed over (for the person who started
  // the program); empty when it was used.
  std::string shared_refused;
  // Why the fallback was not used either; empty unless `path` is empty.
  std::string fallback_refused;
};

// The shared directory is "<xdg_runtime_dir>/korvel" when `xdg_runtime_dir` is
// an absolute path to a directory of ours that nobody else may write to, else
// "<temp_root>/korvel-<uid>". Another local user can pre-create the latter,
// so when it is not a real directory (symbolic links are not followed) owned
// by us with mode exactly 0700, or cannot be made, the answer is the fallback
// "<cache_home>/korvel/run", which lies inside the user's own files. Every
// directory made on the way is created with mode 0700 whatever the umask; an
// existing one is left as it was.
ResolvedRuntimeDirectory ResolveRuntimeDirectory(const RuntimeDirectoryPlaces& places);

// The places named by this process's environment.
RuntimeDirectoryPlaces PlacesFromEnvironment();

}  // namespace win32::ipc
