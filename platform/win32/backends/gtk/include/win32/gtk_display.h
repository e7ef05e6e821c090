// Korvel extension: the display backend for a real desktop (GTK 3 on X11).
// Install what OpenGtkDisplay answers with win32::SetDisplayBackend before the
// first window is made; the thread that makes the first window becomes the
// thread that runs GTK's loop.
#pragma once

#include <memory>
#include <string>

#include "win32/display_backend.h"

namespace win32 {

// Connects to the desktop the environment names (DISPLAY). Null when none can
// be reached, with the reason in `why` (one line, for the user).
std::unique_ptr<DisplayBackend> OpenGtkDisplay(std::string* why);

}  // namespace win32
