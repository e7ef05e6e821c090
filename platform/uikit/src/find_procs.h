// Visitors for CControlUI::FindControl used by the kit's own searches.
#pragma once

#include "uikit/control.h"

namespace DuiLib::detail {

// pData: LPCTSTR name, compared exactly.
CControlUI* CALLBACK FindControlByName(CControlUI* pThis, LPVOID pData);
// Any control the flags let through (hit testing filters by point).
CControlUI* CALLBACK FindControlAny(CControlUI* pThis, LPVOID pData);

}  // namespace DuiLib::detail
