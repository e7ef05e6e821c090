// The test program's own windows on the real desktop the test runs on.
#pragma once

#include <string>

namespace korvel::testing {

// Installs the GTK display for this process's windows; false, with the reason
// in `why`, when no display can be reached. Call once, before any window.
bool UseGtkDisplay(std::string* why);

}  // namespace korvel::testing
