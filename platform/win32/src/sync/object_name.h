// Turning the name of a kernel object into a file name inside the runtime
// directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win32::sync {

// The longest name an object may have, in characters.
inline constexpr std::size_t kMaxObjectNameLength = 260;

// A file name (no directory part) unique to `name` and the object `kind`
// ("mutex"...). Only letters, digits, '_' and '-' pass through; every other
// character is escaped, so no name can reach outside the directory. The
// "Local\" prefix names the same object as no prefix, as on Windows. Names
// whose escaped form is too long for a file name end in a digest of the whole
// name. Nothing when `name` is longer than kMaxObjectNameLength.
std::optional<std::string> ObjectFileName(std::string_view kind, std::wstring_view name);

}  // namespace win32::sync
