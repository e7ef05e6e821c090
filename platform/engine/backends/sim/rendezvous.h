// The simulator meets handlers' return values and callbacks as every backend
// does.
#pragma once

#include "shared/rendezvous.h"

namespace korvel::sim {

using engine::Rendezvous;

}  // namespace korvel::sim
