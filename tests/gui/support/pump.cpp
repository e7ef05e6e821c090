/*
 * Drains the thread's message queue, tests the condition, then waits for the next event, round
 * after round until the deadline.
 */
#include "pump.h"

#include <windows.h>

#include "win32/display_backend.h"

namespace korvel::testing {

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    if (done()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    // Waiting in slices of at most 20 ms gets `done` asked again even when no event comes.
    win32::Display().WaitForEvents(std::min(deadline, now + std::chrono::milliseconds(20)));
  }
}

void PumpFor(std::chrono::milliseconds duration) {
  PumpUntil([] { return false; }, duration);
}

}  // namespace korvel::testing
