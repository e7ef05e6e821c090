// Text handling for profile files: byte-order marks, lenient UTF-8 and
// UTF-16 decoding (a damaged file still reads), trimming and the
// case-insensitive name comparison.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace win32::profile {

enum class FileEncoding { kUtf8, kUtf8WithBom, kUtf16LeWithBom, kUtf16BeWithBom };

struct DecodedFile {
  std::string utf8;  // the body without its byte-order mark
  FileEncoding encoding = FileEncoding::kUtf8;
};

// A UTF-16 file (either byte order, known by its mark) is converted to UTF-8
// so every later step sees one encoding.
DecodedFile DecodeFileBytes(std::string_view bytes);
// The reverse: `utf8` in the file's encoding, with its byte-order mark.
std::string EncodeFileText(std::string_view utf8, FileEncoding encoding);

// The character at `i`, moving `i` past it. Invalid sequences and NUL give
// U+FFFD and move by at least one byte, never past an ASCII byte.
char32_t DecodeUtf8At(std::string_view bytes, std::size_t& i);
// Invalid sequences and NUL bytes become U+FFFD, so a name never splits a
// NUL-separated list.
std::wstring Utf8ToWide(std::string_view bytes);
// Values that are not Unicode scalar values become U+FFFD.
std::string WideToUtf8(std::wstring_view text);

std::wstring_view TrimBlanks(std::wstring_view text);
// The same blanks, on UTF-8 bytes (all of them are ASCII).
std::string_view TrimBlanks(std::string_view utf8);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
// Two names are equal without regard to case when their folded copies are.
std::wstring FoldCase(std::wstring_view text);
// As EqualsNoCase(Utf8ToWide(utf8), wide), without building the wide copy.
bool Utf8EqualsNoCase(std::string_view utf8, std::wstring_view wide);

}  // namespace win32::profile
