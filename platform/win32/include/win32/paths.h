// Korvel extension: Windows paths on the surface, POSIX underneath. Drive Z:
// is the POSIX root; no other drive exists.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// "Z:\a\b" or "z:/a/b" -> "/a/b"; "\a" (current drive) -> "/a"; a POSIX
// absolute path stays; a relative path keeps being relative with '/'
// separators. Other drives, UNC paths and empty text give no value.
std::optional<std::string> ToPosixPath(const std::wstring& windows_path);
// "/a/b" -> "Z:\a\b"; a relative path gets '\' separators. UTF-8 in, wide out.
std::wstring ToWindowsPath(const std::string& posix_path);

// `text` with every path on drive Z: in it written as the POSIX path it
// stands for ("Z:\home\a b\f.ini" -> "/home/a b/f.ini"), the form a user of
// this machine knows. A path starts at "Z:\" and runs to the end of its line
// or to a double quote; bytes that are not UTF-8 show as U+FFFD. For text a
// user reads only: a path in it may no longer be usable.
std::wstring PathsAsUserKnowsThem(std::wstring_view text);

// UTF-8 <-> wide (UTF-32) text; invalid sequences become U+FFFD.
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

}  // namespace win32
