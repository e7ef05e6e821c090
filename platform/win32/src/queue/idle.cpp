// Pending-work probes, idle hooks and running a queue until it is idle.
#include <windows.h>

#include <map>
#include <mutex>

#include "queue/idle_state.h"
#include "queue/queue_registry.h"
#include "queue/retrieval.h"
#include "win32/clock.h"
#include "win32/idle.h"

namespace win32::detail {
namespace {

struct Probes {
  std::mutex mutex;
  std::map<ProbeId, PendingWorkProbe> probes;
  ProbeId next_id = 1;
};

Probes& TheProbes() {
  static auto* probes = new Probes;
  return *probes;
}

thread_local IdleHook t_idle_hook;

}  // namespace

bool RunIdleHook() {
  if (!t_idle_hook) return false;
  // A copy, so the hook may replace itself.
  IdleHook hook = t_idle_hook;
  return hook();
}

}  // namespace win32::detail

namespace win32 {

using detail::CurrentThreadQueue;
using detail::TheProbes;

namespace {

void Accumulate(RunResult& total, const RunResult& step) {
  total.quit = step.quit;
  total.exit_code = step.exit_code;
  total.dispatched += step.dispatched;
}

}  // namespace

ProbeId RegisterPendingWorkProbe(PendingWorkProbe probe) {
  auto& probes = TheProbes();
  ProbeId id = 0;
  {
    std::lock_guard lock(probes.mutex);
    id = probes.next_id++;
    if (probe) probes.probes.emplace(id, std::move(probe));
  }
  detail::WakeAllQueues();
  return id;
}

void UnregisterPendingWorkProbe(ProbeId id) {
  auto& probes = TheProbes();
  {
    std::lock_guard lock(probes.mutex);
    probes.probes.erase(id);
  }
  detail::WakeAllQueues();
}

bool AnyPendingWork() {
  auto& probes = TheProbes();
  std::lock_guard lock(probes.mutex);
  for (const auto& [id, probe] : probes.probes) {
    if (probe()) return true;
  }
  return false;
}

void NotifyPendingWorkChanged() { detail::WakeAllQueues(); }

void SetIdleHook(IdleHook hook) { detail::t_idle_hook = std::move(hook); }

RunResult RunUntilIdle() {
  RunResult result;
  auto& queue = CurrentThreadQueue();
  const detail::MessageFilter any;
  for (;;) {
    const std::uint64_t generation = queue.Generation();
    MSG msg;
    if (detail::Retrieve(queue, any, true, &msg)) {
      if (msg.message == WM_QUIT) {
        result.quit = true;
        result.exit_code = static_cast<int>(msg.wParam);
        return result;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      ++result.dispatched;
      continue;
    }
    if (AnyPendingWork()) {
      queue.WaitForChange(generation, std::chrono::steady_clock::now() + std::chrono::milliseconds(2));
      continue;
    }
    // Work that ended between the empty look and the probe check may have
    // posted its result: look again before calling the queue idle.
    if (queue.Generation() != generation) continue;
    if (detail::RunIdleHook()) continue;
    // Idle only once the desktop, too, has nothing more to report.
    if (queue.PollDisplay()) continue;
    return result;
  }
}

RunResult RunUntilIdleFor(std::uint64_t limit_ms) {
  auto clock = CurrentClock();
  RunResult result = RunUntilIdle();
  if (!clock->IsManual() || result.quit) return result;
  const std::uint64_t end = clock->NowMs() + limit_ms;
  for (;;) {
    const auto next_due = CurrentThreadQueue().NextTimerDue();
    if (!next_due || *next_due > end) break;
    clock->AdvanceTo(*next_due);
    Accumulate(result, RunUntilIdle());
    if (result.quit) return result;
  }
  clock->AdvanceTo(end);
  Accumulate(result, RunUntilIdle());
  return result;
}

}  // namespace win32
