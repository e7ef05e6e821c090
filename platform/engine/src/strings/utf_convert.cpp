#include "strings/utf_convert.h"

namespace engine::utf {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsScalar(char32_t c) { return c <= 0x10FFFF && !IsSurrogate(c); }

// Reads one code point from UTF-8 at `i`, advancing past it. A bad sequence
// consumes its longest valid prefix (at least one byte) and yields U+FFFD, so
// one bad byte never swallows the good text after it.
char32_t NextFromUtf8(const char* src, size_t length, size_t& i, bool& ok) {
  const auto lead = static_cast<unsigned char>(src[i++]);
  if (lead < 0x80) return lead;
  int trail_count = 0;
  char32_t code = 0;
  char32_t min_code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail_count = 1, code = lead & 0x1F, min_code = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail_count = 2, code = lead & 0x0F, min_code = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail_count = 3, code = lead & 0x07, min_code = 0x10000;
  } else {
    ok = false;
    return kReplacement;
  }
  for (int n = 0; n < trail_count; ++n) {
    if (i >= length) {
      ok = false;
      return kReplacement;
    }
    const auto trail = static_cast<unsigned char>(src[i]);
    const char32_t next = (code << 6) | (trail & 0x3F);
    // Reject overlong forms, surrogates and values past U+10FFFF as soon as
    // the prefix shows them, leaving the offending byte for the next read.
    const bool prefix_ok = (trail & 0xC0) == 0x80 &&
                           !(n == 0 && trail_count == 2 && code == 0 && trail < 0xA0) &&
                           !(n == 0 && trail_count == 2 && code == 0x0D && trail >= 0xA0) &&
                           !(n == 0 && trail_count == 3 && code == 0 && trail < 0x90) &&
                           !(n == 0 && trail_count == 3 && code == 4 && trail >= 0x90);
    if (!prefix_ok) {
      ok = false;
      return kReplacement;
    }
    code = next;
    ++i;
  }
  if (code < min_code || !IsScalar(code)) {
    ok = false;
    return kReplacement;
  }
  return code;
}

char32_t NextFromUtf16(const char16_t* src, size_t length, size_t& i, bool& ok) {
  const char32_t unit = src[i++];
  if (!IsSurrogate(unit)) return unit;
  if (unit <= 0xDBFF && i < length && src[i] >= 0xDC00 && src[i] <= 0xDFFF) {
    const char32_t low = src[i++];
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }
  ok = false;
  return kReplacement;
}

char32_t NextFromWide(const wchar_t* src, size_t, size_t& i, bool& ok) {
  const auto code = static_cast<char32_t>(src[i++]);
  if (IsScalar(code)) return code;
  ok = false;
  return kReplacement;
}

void Append(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

void Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void Append(std::wstring& out, char32_t c) { out.push_back(static_cast<wchar_t>(c)); }

template <class Out, class In, class Next>
Converted<Out> Convert(const In* src, size_t length, Next next) {
  Converted<Out> result;
  if (!src) {
    result.well_formed = length == 0;
    return result;
  }
  result.text.reserve(length);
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

bool IsValidUtf8(const std::string& bytes) { return Utf8ToUtf16(bytes.data(), bytes.size()).well_formed; }

}  // namespace engine::utf
