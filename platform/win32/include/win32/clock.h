// Korvel extension: the clock behind GetTickCount and timers. Real by
// default; tests install a ManualClock so that time passes only when they (or
// an idle queue, see win32/idle.h) advance it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace win32 {

class Clock {
 public:
  virtual ~Clock() = default;
  // Called whenever the layer needs the current time, from any thread.
  virtual std::uint64_t NowMs() const = 0;
  // Called when an idle queue jumps to a due timer; only a manual clock moves.
  virtual bool AdvanceTo(std::uint64_t) { return false; }
  // Called to tell a manual clock from a real one.
  virtual bool IsManual() const { return false; }
};

// Milliseconds of the monotonic system clock.
class SteadyClock final : public Clock {
 public:
  std::uint64_t NowMs() const override;
};

// Virtual time that moves only forwards and only when asked.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::uint64_t start_ms = 1000) : now_ms_(start_ms) {}
  std::uint64_t NowMs() const override { return now_ms_.load(); }
  bool AdvanceTo(std::uint64_t ms) override;
  bool IsManual() const override { return true; }
  void Advance(std::uint64_t delta_ms) { now_ms_ += delta_ms; }

 private:
  std::atomic<std::uint64_t> now_ms_;
};

// Installs `clock` for the whole process (null restores the real clock) and
// wakes waiting queues so they re-read the time. Returns the clock installed.
std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock);
// Installs and returns a new ManualClock starting at `start_ms`.
std::shared_ptr<ManualClock> InstallManualClock(std::uint64_t start_ms = 1000);
std::shared_ptr<Clock> CurrentClock();
std::uint64_t NowMs();

}  // namespace win32
