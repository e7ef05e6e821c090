/*
 * Converts profile text between file bytes, UTF-8 and wide strings, and compares names without
 * regard to case. DecodeFileBytes strips the mark and records the encoding, which EncodeFileText
 * needs later to write the same form back. Decoding replaces what it cannot read with U+FFFD
 * instead of failing, so no function here reports an error. The comparisons share Fold, which maps
 * one character to one character.
 */
#include "profile/profile_text.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <optional>

#include "win32/utf.h"

namespace win32::profile {
namespace {

using utf::kReplacement;

void AppendUtf8(std::string& out, char32_t c) { utf::AppendUtf8(c, out); }

// `big_endian` picks the byte order of the code units.
std::string Utf16ToUtf8(std::string_view bytes, bool big_endian) {
  const std::u16string units = utf::Utf16Units(bytes, big_endian);
  std::string out;
  out.reserve(bytes.size());
  // DecodeUtf16 moves i, so the loop has no step of its own; a unit that does not decode becomes
  // U+FFFD.
  for (std::size_t i = 0; i < units.size();) AppendUtf8(out, utf::DecodeUtf16(units, i).value_or(kReplacement));
  if (bytes.size() % 2 != 0) AppendUtf8(out, kReplacement);  // odd trailing byte
  return out;
}

std::string Utf8ToUtf16(std::string_view utf8, bool big_endian) {
  // The mark goes in as an ordinary first unit, so the loop below gives it the right byte order:
  // FF FE for little-endian, FE FF for big-endian.
  std::u16string units = u"\uFEFF";
  units.reserve(utf8.size() + 1);
  for (std::size_t i = 0; i < utf8.size();) {
    // A NUL in the file's text stays one: only names turn it into U+FFFD.
    const char32_t c = utf8[i] == '\0' ? (++i, U'\0') : DecodeUtf8At(utf8, i);
    utf::AppendUtf16(c, units);
  }
  std::string out;
  out.reserve(units.size() * 2);
  for (char16_t unit : units) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    out.push_back(big_endian ? high : low);
    out.push_back(big_endian ? low : high);
  }
  return out;
}

// Made once, on first use, and kept for the life of the process. If it cannot be made, Fold still
// handles ASCII and leaves other characters as they are.
locale_t UnicodeLocale() {
  static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

wchar_t Fold(wchar_t c) {
  if (c < 0x80) return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
  const locale_t locale = UnicodeLocale();
  return locale != nullptr ? static_cast<wchar_t>(::towlower_l(static_cast<wint_t>(c), locale)) : c;
}

// CR counts as a blank but LF does not, so trimming also drops a CR left at the end of a line.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f' || c == L'\r'; }

}  // namespace

DecodedFile DecodeFileBytes(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    return {std::string(bytes.substr(3)), FileEncoding::kUtf8WithBom};
  }
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
    return {Utf16ToUtf8(bytes.substr(2), false), FileEncoding::kUtf16LeWithBom};
  }
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") {
    return {Utf16ToUtf8(bytes.substr(2), true), FileEncoding::kUtf16BeWithBom};
  }
  // Without a mark the bytes pass through unchecked; invalid sequences are dealt with when the
  // text is decoded. Keeping this case apart from kUtf8WithBom means a rewrite adds no mark.
  return {std::string(bytes), FileEncoding::kUtf8};
}

std::string EncodeFileText(std::string_view utf8, FileEncoding encoding) {
  switch (encoding) {
    case FileEncoding::kUtf8WithBom:
      return "\xEF\xBB\xBF" + std::string(utf8);
    case FileEncoding::kUtf16LeWithBom:
      return Utf8ToUtf16(utf8, false);
    case FileEncoding::kUtf16BeWithBom:
      return Utf8ToUtf16(utf8, true);
    case FileEncoding::kUtf8:
      break;
  }
  return std::string(utf8);
}

// The callers here keep i below bytes.size().
char32_t DecodeUtf8At(std::string_view bytes, std::size_t& i) {
  const std::optional<char32_t> c = utf::DecodeUtf8(bytes, i);
  return c && *c != 0 ? *c : kReplacement;
}

std::wstring Utf8ToWide(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  // One wchar_t holds a whole code point, which relies on the platform's 32-bit wchar_t; there are
  // no surrogate pairs.
  for (std::size_t i = 0; i < bytes.size();) out.push_back(static_cast<wchar_t>(DecodeUtf8At(bytes, i)));
  return out;
}

std::string WideToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) AppendUtf8(out, static_cast<char32_t>(static_cast<std::uint32_t>(c)));
  return out;
}

// The result is a view into the argument and must not outlive it. Text made up only of blanks
// gives an empty view.
std::wstring_view TrimBlanks(std::wstring_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string_view TrimBlanks(std::string_view utf8) {
  std::size_t begin = 0;
  std::size_t end = utf8.size();
  while (begin < end && IsBlank(static_cast<wchar_t>(utf8[begin]))) ++begin;
  while (end > begin && IsBlank(static_cast<wchar_t>(utf8[end - 1]))) --end;
  return utf8.substr(begin, end - begin);
}

// Sizes cannot be compared up front, because one wide character may take several UTF-8 bytes.
// Running out of bytes early, or having some left at the end, means the names differ.
bool Utf8EqualsNoCase(std::string_view utf8, std::wstring_view wide) {
  std::size_t i = 0;
  for (const wchar_t c : wide) {
    if (i == utf8.size()) return false;
    const auto decoded = static_cast<wchar_t>(DecodeUtf8At(utf8, i));
    if (decoded != c && Fold(decoded) != Fold(c)) return false;
  }
  return i == utf8.size();
}

std::wstring FoldCase(std::wstring_view text) {
  std::wstring folded(text);
  for (wchar_t& c : folded) c = Fold(c);
  return folded;
}

// Folding never changes the length, so different sizes settle the answer at once.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

}  // namespace win32::profile
