// Text handling for profile files: byte-order marks, lenient UTF-8 and
// UTF-16LE decoding (a damaged file still reads), trimming and the
// case-insensitive name comparison.
#pragma once

#include <string>
#include <string_view>

namespace win32::profile {

enum class FileEncoding { kUtf8, kUtf8WithBom, kUtf16LeWithBom };

struct DecodedFile {
  std::string utf8;  // the body without its byte-order mark
  FileEncoding encoding = FileEncoding::kUtf8;
};

// A UTF-16LE file is converted to UTF-8 so every later step sees one encoding.
DecodedFile DecodeFileBytes(std::string_view bytes);

// Invalid sequences and NUL bytes become U+FFFD, so a name never splits a
// NUL-separated list.
std::wstring Utf8ToWide(std::string_view bytes);
// Values that are not Unicode scalar values become U+FFFD.
std::string WideToUtf8(std::wstring_view text);

std::wstring_view TrimBlanks(std::wstring_view text);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);

}  // namespace win32::profile
