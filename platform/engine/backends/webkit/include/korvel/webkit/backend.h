// Korvel extension: the WebKitGTK engine behind the engine's backend seam.
// Its browsers live in windows of the GTK display (win32's OpenGtkDisplay),
// so install that display before the engine starts.
#pragma once

#include <memory>

#include "engine/backend.h"

namespace korvel::webkit {

std::unique_ptr<engine::EngineBackend> MakeWebKitBackend();

// How many web views this engine made are still alive (not yet finalized by
// GLib): what tests read to see that a closed browser let go of its view.
int LiveWebViews();

}  // namespace korvel::webkit
