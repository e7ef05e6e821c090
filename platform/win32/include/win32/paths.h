// Korvel extension: Windows paths on the surface, POSIX underneath. Drive Z:
// is the POSIX root; no other drive exists.
#pragma once

#include <optional>
#include <string>

namespace win32 {

// "Z:\a\b" or "z:/a/b" -> "/a/b"; "\a" (current drive) -> "/a"; a POSIX
// absolute path stays; a relative path keeps being relative with '/'
// separators. Other drives, UNC paths and empty text give no value.
std::optional<std::string> ToPosixPath(const std::wstring& windows_path);
// "/a/b" -> "Z:\a\b"; a relative path gets '\' separators. UTF-8 in, wide out.
std::wstring ToWindowsPath(const std::string& posix_path);

// UTF-8 <-> wide (UTF-32) text; invalid sequences become U+FFFD.
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

}  // namespace win32
