// The kit's diagnostics: one line on the debug output (OutputDebugStringW),
// prefixed "uikit: ", for bad skins, malformed values and missing files.
#pragma once

#include "uikit/dui_string.h"

namespace DuiLib {
class CControlUI;
}

namespace DuiLib::detail {

// printf-style with the kit's conversions (see CDuiString::Format).
void DebugLine(LPCTSTR format, ...);
// "malformed value ... for attribute ... of <class> "<name>"; kept ...".
void ReportMalformedAttribute(const CControlUI* control, LPCTSTR name, LPCTSTR value);

}  // namespace DuiLib::detail
