/*
 * Keeps one process-wide clock, real or manual, behind NowMs, the tick counts and Sleep. SetClock
 * swaps it under a mutex and then wakes the message queues. Readers hold their own shared_ptr, so
 * a replaced clock lives until the last of them lets go.
 */
#include "win32/clock.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "queue/queue_registry.h"
#include "win32/kernel.h"

namespace win32 {
namespace {

std::mutex& ClockMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<Clock>& InstalledClock() {
  // Never freed, so no static destructor ends the clock's life at exit.
  static auto* clock = new std::shared_ptr<Clock>(std::make_shared<SteadyClock>());
  return *clock;
}

}  // namespace

std::uint64_t SteadyClock::NowMs() const {
  const auto since_boot = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_boot).count());
}

bool ManualClock::AdvanceTo(std::uint64_t ms) {
  std::uint64_t current = now_ms_.load();
  // A failed exchange reloads current, so the loop stops once another thread has reached ms. Time
  // never moves back.
  while (current < ms) {
    if (now_ms_.compare_exchange_weak(current, ms)) return true;
  }
  return false;
}

std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock) {
  if (!clock) clock = std::make_shared<SteadyClock>();
  {
    // The lock ends before the queues are woken, because reading the new clock takes the same
    // mutex.
    std::lock_guard lock(ClockMutex());
    InstalledClock() = clock;
  }
  // Waiting queues computed their deadlines from the old clock.
  detail::WakeAllQueues();
  return clock;
}

std::shared_ptr<ManualClock> InstallManualClock(std::uint64_t start_ms) {
  auto clock = std::make_shared<ManualClock>(start_ms);
  SetClock(clock);
  return clock;
}

std::shared_ptr<Clock> CurrentClock() {
  std::lock_guard lock(ClockMutex());
  return InstalledClock();
}

std::uint64_t NowMs() { return CurrentClock()->NowMs(); }

}  // namespace win32

// Wraps to 0 after 2^32 ms, about 49.7 days; an unsigned difference of two ticks stays right
// across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(win32::NowMs()); }
ULONGLONG GetTickCount64() { return win32::NowMs(); }

void Sleep(DWORD dwMilliseconds) {
  auto clock = win32::CurrentClock();
  if (clock->IsManual()) {
    // Virtual time: sleeping is the passing of time, so it costs nothing real.
    clock->AdvanceTo(clock->NowMs() + dwMilliseconds);
    // Timers may have come due in the skipped time, and waiting queues see that only when woken.
    win32::detail::WakeAllQueues();
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
