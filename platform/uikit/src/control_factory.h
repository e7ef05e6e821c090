// The kit's own element names and the controls they create.
#pragma once

#include "uikit/control.h"

namespace DuiLib::detail {

// A new kit control for an element name (exact, case-sensitive), or null
// when the name is not one of the kit's.
CControlUI* CreateKitControl(LPCTSTR pstrClass);

}  // namespace DuiLib::detail
