// The simulator answers handlers' callbacks as every backend does.
#pragma once

#include "shared/one_shot.h"

namespace korvel::sim {

using engine::OneShot;

}  // namespace korvel::sim
