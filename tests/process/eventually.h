// Waiting for something another process does in its own time.
#pragma once

#include <unistd.h>

#include <chrono>

namespace korvel_test {

// True once `condition` holds; false if it still does not after `guard_ms`
// (a guard against a hung test, not a measurement).
template <typename Condition>
bool Eventually(Condition condition, int guard_ms = 10000) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(guard_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= give_up) return false;
    ::usleep(20 * 1000);
  }
  return true;
}

}  // namespace korvel_test
