// printf-style formatting of wide text with the Windows meaning of the
// conversions, on top of the C library's wide printf.
#pragma once

#include <cstdarg>
#include <optional>
#include <string>

namespace DuiLib::detail {

// Rewrites a Windows wide format for the C library: %s/%c become %ls/%lc,
// %S/%C become %s/%c (narrow). No value for a null format.
std::optional<std::wstring> TranslateWideFormat(const wchar_t* format);
// Formats with `args`; an empty string when the format cannot be applied.
std::wstring FormatWide(const wchar_t* format, va_list args);
// Same, telling failure apart from an empty result.
std::optional<std::wstring> TryFormatWide(const wchar_t* format, va_list args);

}  // namespace DuiLib::detail
