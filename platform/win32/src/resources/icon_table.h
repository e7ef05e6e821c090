// Resets the icon table (tests): loaded icons go, system ones stay.
#pragma once

namespace win32::detail {

void ResetIcons();

}  // namespace win32::detail
