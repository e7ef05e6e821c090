// Conversions between the three encodings the engine meets: UTF-8 (narrow
// strings), UTF-16 (engine strings) and UTF-32 (wide strings on this
// platform). Each decodes one code point at a time; an ill-formed unit
// sequence becomes U+FFFD and marks the result as not well-formed.
#pragma once

#include <cstddef>
#include <string>

namespace engine::utf {

template <class String>
struct Converted {
  String text;
  bool well_formed = true;
};

Converted<std::u16string> Utf8ToUtf16(const char* src, size_t length);
Converted<std::string> Utf16ToUtf8(const char16_t* src, size_t length);
Converted<std::u16string> WideToUtf16(const wchar_t* src, size_t length);
Converted<std::wstring> Utf16ToWide(const char16_t* src, size_t length);
Converted<std::string> WideToUtf8(const wchar_t* src, size_t length);
Converted<std::wstring> Utf8ToWide(const char* src, size_t length);

// Whether `bytes` is well-formed UTF-8.
bool IsValidUtf8(const std::string& bytes);

}  // namespace engine::utf
