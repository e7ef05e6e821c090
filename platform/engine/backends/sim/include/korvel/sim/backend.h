// The simulated engine: browsers that load from a site table instead of the
// network and render nothing, for tests and for running without a display.
#pragma once

#include <memory>

#include "engine/backend.h"

namespace korvel::sim {

std::unique_ptr<engine::EngineBackend> MakeSimBackend();

}  // namespace korvel::sim
