// When a wait gives up: a point in time, or never.
#pragma once

#include <chrono>
#include <optional>

#include "win32/types.h"

namespace win32::sync {

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

inline Deadline DeadlineAfter(DWORD milliseconds) {
  if (milliseconds == INFINITE) return std::nullopt;
  return Clock::now() + std::chrono::milliseconds(milliseconds);
}

}  // namespace win32::sync
