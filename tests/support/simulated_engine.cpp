// Linked into the test programs that drive the engine: they run on the
// simulated engine, also after each test's engine reset.
#include "engine/backend.h"
#include "korvel/sim/backend.h"

namespace {

const bool kSimulatedEngineIsTheDefault = [] {
  engine::SetDefaultBackendFactory(&korvel::sim::MakeSimBackend);
  return true;
}();

}  // namespace
