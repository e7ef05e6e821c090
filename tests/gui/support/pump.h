// Runs the calling UI thread's loop — its messages and the desktop's events —
// until a condition holds.
#pragma once

#include <chrono>
#include <functional>

namespace korvel::testing {

// True once `done` answers true; false when `limit` passed first.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));
// Runs the loop for a while (to let the desktop settle), then returns.
void PumpFor(std::chrono::milliseconds duration);

}  // namespace korvel::testing
