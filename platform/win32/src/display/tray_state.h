// The layer's own record of notification-area icons (the backend mirrors it).
#pragma once

#include <vector>

#include "win32/display_backend.h"

namespace win32::detail {

std::vector<TrayIcon> TrayIconsNow();
void ClearTray();

}  // namespace win32::detail
