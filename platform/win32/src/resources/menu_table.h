// Resets the menu table (tests).
#pragma once

namespace win32::detail {

void ResetMenus();

}  // namespace win32::detail
