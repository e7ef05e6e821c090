// Korvel extension: what a message queue does when it has nothing ready, and
// how tests run a thread's queue until nothing is left to do.
//
// A queue with nothing ready first asks the thread's idle hook (if any) to act,
// then waits for posts while any pending-work probe says work is under way
// elsewhere. With a manual clock and nothing else to wait for, it advances
// virtual time to the next due timer of the thread.
#pragma once

#include <cstdint>
#include <functional>

#include "win32/types.h"

namespace win32 {

using PendingWorkProbe = std::function<bool()>;
using ProbeId = std::uint64_t;

// Registers a probe answering "I still have work that will post back"; called
// from any thread, with the registry's lock held, so it must not call into
// this registry. Returns an id for UnregisterPendingWorkProbe.
ProbeId RegisterPendingWorkProbe(PendingWorkProbe probe);
void UnregisterPendingWorkProbe(ProbeId id);
// Whether any registered probe reports pending work.
bool AnyPendingWork();
// Wakes waiting queues so they re-check the probes (call after work ended
// without posting anything).
void NotifyPendingWorkChanged();

// A hook the calling thread's queue calls when it is idle, before it waits or
// advances virtual time; it returns true if it did something (posted or sent
// input, changed state) so the queue looks again. Null removes it.
using IdleHook = std::function<bool()>;
void SetIdleHook(IdleHook hook);

struct RunResult {
  bool quit = false;   // A WM_QUIT was retrieved (and consumed).
  int exit_code = 0;   // Its wParam.
  int dispatched = 0;  // Messages dispatched.
};

// Dispatches everything ready on the calling thread (translating key
// messages), asking the idle hook and the display backend (for what the
// desktop did) and waiting for pending probes, without advancing time. Stops
// at WM_QUIT.
RunResult RunUntilIdle();
// Like RunUntilIdle, then advances the installed manual clock to each next due
// timer of the thread, up to `limit_ms` of virtual time from now, and ends
// with the clock at that limit. Without a manual clock it is RunUntilIdle.
RunResult RunUntilIdleFor(std::uint64_t limit_ms);

}  // namespace win32
