// Korvel extension: the one Unicode codec of the layers. Wide strings hold
// one code point per element (UTF-32); engine strings are UTF-16.
//
// Two policies: strict conversions answer nothing for ill-formed input (text
// that crosses a process or a file format must round-trip), lenient ones put
// U+FFFD where input is ill-formed (text shown to a person). Decoding replaces
// each maximal ill-formed subpart by one U+FFFD, as Unicode recommends, so
// one bad byte never swallows the good text after it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win32::utf {

inline constexpr char32_t kReplacement = 0xFFFD;

constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
constexpr bool IsScalarValue(char32_t c) { return c <= 0x10FFFF && !IsSurrogate(c); }

// Decodes the code point at `at` and moves `at` past it; for an ill-formed
// sequence answers nothing and moves past its maximal subpart (at least one).
std::optional<char32_t> DecodeUtf8(std::string_view bytes, std::size_t& at);
std::optional<char32_t> DecodeUtf16(std::u16string_view units, std::size_t& at);

// Appends a scalar value; anything else is appended as U+FFFD.
void AppendUtf8(char32_t c, std::string& out);
void AppendUtf16(char32_t c, std::u16string& out);

std::optional<std::wstring> Utf8ToWideStrict(std::string_view bytes);
std::optional<std::string> WideToUtf8Strict(std::wstring_view text);

std::wstring Utf8ToWideLenient(std::string_view bytes);
std::string WideToUtf8Lenient(std::wstring_view text);
std::wstring Utf16ToWideLenient(std::u16string_view units);

// The UTF-16 units stored in `bytes` in the given byte order; an odd last
// byte is dropped.
std::u16string Utf16Units(std::string_view bytes, bool big_endian);

}  // namespace win32::utf
