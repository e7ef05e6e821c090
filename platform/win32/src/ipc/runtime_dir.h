// Where this user's cross-process objects live: lock files of named mutexes
// and the sockets of window servers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win32::ipc {

// Picks "<xdg_runtime_dir>/korvel" when `xdg_runtime_dir` is an absolute path
// to a directory of ours that nobody else may write to, else
// "<temp_root>/korvel-<uid>". The directory is created with mode 0700 when
// missing. Empty when the chosen path is not a real directory (symbolic links
// are not followed) owned by us with mode exactly 0700, or cannot be made.
std::string ResolveRuntimeDirectory(const std::optional<std::string>& xdg_runtime_dir,
                                    std::string_view temp_root);

}  // namespace win32::ipc
