/*
 * Converts text between wide strings and UTF-8 by forwarding to the strict utf converters.
 */
#include "utf8.h"

#include "win32/utf.h"

namespace win32::ipc {

std::optional<std::string> ToUtf8(std::wstring_view text) { return utf::WideToUtf8Strict(text); }

std::optional<std::wstring> FromUtf8(std::string_view bytes) { return utf::Utf8ToWideStrict(bytes); }

}  // namespace win32::ipc
