/*
 * Converts text between encodings with one shared loop that reads a code point, then appends it in
 * the target encoding. Each public conversion chooses a reader for its source and an output string
 * type, and that type selects the Append overload. Bad input does not end the loop, so the text
 * after it is still converted.
 */
#include "strings/utf_convert.h"

#include "win32/utf.h"

namespace engine::utf {
namespace {

using win32::utf::kReplacement;

// Each reader answers the next code point and moves `i` past it; ill-formed
// input yields U+FFFD and clears `ok`.
char32_t NextFromUtf8(const char* src, size_t length, size_t& i, bool& ok) {
  const std::optional<char32_t> c = win32::utf::DecodeUtf8(std::string_view(src, length), i);
  // The flag is only ever lowered, so one bad sequence marks the whole text even when everything
  // after it decodes.
  ok = ok && c.has_value();
  return c.value_or(kReplacement);
}

char32_t NextFromUtf16(const char16_t* src, size_t length, size_t& i, bool& ok) {
  const std::optional<char32_t> c = win32::utf::DecodeUtf16(std::u16string_view(src, length), i);
  ok = ok && c.has_value();
  return c.value_or(kReplacement);
}

// One wide unit is a whole code point here, so the length is not needed to look ahead.
char32_t NextFromWide(const wchar_t* src, size_t, size_t& i, bool& ok) {
  const auto code = static_cast<char32_t>(src[i++]);
  if (win32::utf::IsScalarValue(code)) return code;
  ok = false;
  return kReplacement;
}

void Append(std::u16string& out, char32_t c) { win32::utf::AppendUtf16(c, out); }
void Append(std::string& out, char32_t c) { win32::utf::AppendUtf8(c, out); }
// The cast relies on a 32-bit wchar_t; a 16-bit one would cut off code points above U+FFFF.
void Append(std::wstring& out, char32_t c) { out.push_back(static_cast<wchar_t>(c)); }

template <class Out, class In, class Next>
Converted<Out> Convert(const In* src, size_t length, Next next) {
  Converted<Out> result;
  if (!src) {
    // A null source is a valid empty text only when its length is zero; otherwise the result is
    // empty and not well-formed.
    result.well_formed = length == 0;
    return result;
  }
  // Only a first estimate: U+20AC is one UTF-16 unit but three UTF-8 bytes, so the string may
  // still grow.
  result.text.reserve(length);
  // The loop has no step of its own, so a reader must advance `i` even on bad input or the loop
  // would not end.
  for (size_t i = 0; i < length;) Append(result.text, next(src, length, i, result.well_formed));
  return result;
}

}  // namespace

Converted<std::u16string> Utf8ToUtf16(const char* src, size_t length) {
  return Convert<std::u16string>(src, length, NextFromUtf8);
}
Converted<std::string> Utf16ToUtf8(const char16_t* src, size_t length) {
  return Convert<std::string>(src, length, NextFromUtf16);
}
Converted<std::u16string> WideToUtf16(const wchar_t* src, size_t length) {
  return Convert<std::u16string>(src, length, NextFromWide);
}
Converted<std::wstring> Utf16ToWide(const char16_t* src, size_t length) {
  return Convert<std::wstring>(src, length, NextFromUtf16);
}
Converted<std::string> WideToUtf8(const wchar_t* src, size_t length) {
  return Convert<std::string>(src, length, NextFromWide);
}
Converted<std::wstring> Utf8ToWide(const char* src, size_t length) {
  return Convert<std::wstring>(src, length, NextFromUtf8);
}

// Decodes the whole text and keeps only whether that succeeded.
bool IsValidUtf8(const std::string& bytes) { return win32::utf::Utf8ToWideStrict(bytes).has_value(); }

}  // namespace engine::utf
