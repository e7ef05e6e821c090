/*
 * Formats wide text in two steps: the Windows-style format is first rewritten for the C library,
 * then printed into a buffer that grows until the result fits. FormatWide turns a failure into an
 * empty string, so callers who must tell the two apart use TryFormatWide.
 */
#include "wide_format.h"

#include <cwchar>
#include <vector>

namespace DuiLib::detail {

namespace {

bool IsFlagOrWidth(wchar_t c) {
  return c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'0' || (c >= L'1' && c <= L'9') ||
         c == L'.' || c == L'*';
}

}  // namespace

std::optional<std::wstring> TranslateWideFormat(const wchar_t* format) {
  if (format == nullptr) {
    return std::nullopt;
  }
  std::wstring out;
  for (const wchar_t* p = format; *p != L'\0'; ++p) {
    out += *p;
    if (*p != L'%') {
      continue;
    }
    // Steps past the percent sign already copied. For "%-5s" the flag and width are copied next
    // and the result is "%-5ls"; "%%" falls through to the last branch and stays "%%".
    ++p;
    while (*p != L'\0' && IsFlagOrWidth(*p)) {
      out += *p++;
    }
    // Length modifiers pass through, except that 'h' and 'l' before s/c
    // already say which width the argument has.
    bool explicit_width = false;
    while (*p == L'h' || *p == L'l' || *p == L'L' || *p == L'z' || *p == L'j' || *p == L't' || *p == L'q') {
      explicit_width = explicit_width || *p == L'h' || *p == L'l';
      out += *p++;
    }
    if (*p == L'\0') {
      break;
    }
    if (!explicit_width && (*p == L's' || *p == L'c')) {
      out += L'l';
      out += *p;
    } else if (!explicit_width && (*p == L'S' || *p == L'C')) {
      out += static_cast<wchar_t>(*p == L'S' ? L's' : L'c');
    } else {
      out += *p;
    }
  }
  return out;
}

std::optional<std::wstring> TryFormatWide(const wchar_t* format, va_list args) {
  std::optional<std::wstring> translated = TranslateWideFormat(format);
  if (!translated) {
    return std::nullopt;
  }
  std::vector<wchar_t> buffer(256);
  // vswprintf tells no required size: grow until the text fits.
  while (buffer.size() <= (1u << 20)) {
    va_list copy;
    // vswprintf consumes its argument list, so each attempt needs a fresh copy.
    va_copy(copy, args);
    int written = std::vswprintf(buffer.data(), buffer.size(), translated->c_str(), copy);
    va_end(copy);
    if (written >= 0 && static_cast<size_t>(written) < buffer.size()) {
      return std::wstring(buffer.data(), static_cast<size_t>(written));
    }
    buffer.resize(buffer.size() * 4);
  }
  return std::nullopt;
}

std::wstring FormatWide(const wchar_t* format, va_list args) {
  return TryFormatWide(format, args).value_or(std::wstring());
}

}  // namespace DuiLib::detail
