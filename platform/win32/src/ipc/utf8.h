// Strict UTF-8 for text that crosses processes: wide strings here hold one
// code point per element.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win32::ipc {

// Nothing when `text` holds a value that is not a Unicode scalar value.
std::optional<std::string> ToUtf8(std::wstring_view text);
// Nothing for malformed, overlong or surrogate encodings.
std::optional<std::wstring> FromUtf8(std::string_view bytes);

}  // namespace win32::ipc
