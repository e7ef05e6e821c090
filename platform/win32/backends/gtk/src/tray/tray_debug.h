// The tray's one way to say what went wrong: a line on the layer's debug
// output, so a user running with KORVEL_DEBUG_OUTPUT=1 and the tests both
// see it.
#pragma once

#include <string>

namespace win32::gtk {

// `text` is UTF-8; "Tray: " goes before it.
void TrayDebugLine(const std::string& text);

}  // namespace win32::gtk
