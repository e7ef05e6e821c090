/*
 * Formats diagnostic lines and writes them to the debugger output.
 */
#include "debug_log.h"

#include <cstdarg>

#include "uikit/control.h"
#include "wide_format.h"

namespace DuiLib::detail {

void DebugLine(LPCTSTR format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring text = L"uikit: " + FormatWide(format, args);
  va_end(args);
  ::OutputDebugStringW(text.c_str());
}

void ReportMalformedAttribute(const CControlUI* control, LPCTSTR name, LPCTSTR value) {
  // Null names and values are replaced by a readable text before formatting, but control is used
  // directly and must not be null.
  DebugLine(L"malformed value \"%s\" for attribute \"%s\" of %s \"%s\"; kept the previous value",
            value != nullptr ? value : L"(null)", name != nullptr ? name : L"(null)", control->GetClass(),
            control->GetName().GetData());
}

}  // namespace DuiLib::detail
