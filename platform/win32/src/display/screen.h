// Geometry questions answered by the installed display backend.
#pragma once

#include <vector>

#include "win32/display_backend.h"

namespace win32::detail {

std::vector<MonitorGeometry> AllMonitors();
// The first primary monitor (the first monitor when none says it is primary).
MonitorGeometry PrimaryMonitor();

}  // namespace win32::detail
