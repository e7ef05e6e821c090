/*
 * Picks the next message for a reading thread and decides how to wait when there is none.
 * GetMessageW and WaitMessage loop: they note the queue's generation, try Retrieve, and on failure
 * pass that generation to IdleStep. The generation must be read before the attempt, so that a
 * change in between is noticed and not slept through. PeekMessageW tries without waiting and asks
 * the display once before giving up.
 */
#include "queue/retrieval.h"

#include <windows.h>

#include <chrono>

#include "input/input_delivery.h"
#include "input/input_state.h"
#include "queue/idle_state.h"
#include "queue/queue_registry.h"
#include "win32/clock.h"
#include "win32/idle.h"
#include "window/paint_queue.h"
#include "window/window_ops.h"

namespace win32::detail {
namespace {

// Holds the last message removed, not one merely peeked at; all zero until the first removal.
thread_local MSG t_last_message{};

// Pending work elsewhere may end without posting; look again this often.
constexpr auto kProbeInterval = std::chrono::milliseconds(2);
// A safety net for wakes nobody sent; correctness never depends on it.
constexpr auto kIdleRecheck = std::chrono::milliseconds(250);

}  // namespace

std::optional<MessageFilter> MakeFilter(HWND hwnd, UINT min, UINT max) {
  MessageFilter filter;
  filter.min = min;
  filter.max = max;
  if (hwnd == nullptr) return filter;
  filter.any_window = false;
  if (hwnd == reinterpret_cast<HWND>(-1)) {
    filter.thread_only = true;
    return filter;
  }
  // The window and its tree are copied into the filter under the lock, so the set stays fixed for
  // the whole call.
  auto lock = LockWindows();
  if (FindWindowRecord(hwnd) == nullptr) return std::nullopt;
  std::vector<HWND> tree;
  CollectTree(hwnd, tree);
  filter.windows.insert(tree.begin(), tree.end());
  return filter;
}

bool Retrieve(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG* out) {
  // The first source with a match wins, so a timer is seen only when nothing else is ready.
  // TakeQuit gets no filter, so WM_QUIT reaches readers that filter. FindPaintMessage gets no
  // remove flag; DispatchMessageW validates the window after the paint.
  const bool found = queue.TakePosted(filter, remove, out) || queue.TakeQuit(remove, out) ||
                     RetrieveInput(queue, filter, remove, out) ||
                     FindPaintMessage(queue.thread_id(), filter, out) ||
                     queue.TakeDueTimer(filter, remove, NowMs(), out);
  if (found && remove) {
    t_last_message = *out;
    if (out->message == WM_MOUSEHOVER) HoverDelivered(out->hwnd);
  }
  return found;
}

void IdleStep(ThreadQueue& queue, std::uint64_t generation) {
  const auto steady_now = std::chrono::steady_clock::now();
  if (AnyPendingWork()) {
    queue.WaitForChange(generation, steady_now + kProbeInterval);
    return;
  }
  // Work that ended between the empty look and the probe check may have
  // posted its result: look again before calling the queue idle.
  if (queue.Generation() != generation) return;
  if (RunIdleHook()) return;
  auto clock = CurrentClock();
  const auto next_due = queue.NextTimerDue();
  const std::uint64_t now = clock->NowMs();
  if (clock->IsManual()) {
    // A timer already due can still be pending here when the reader's filter excludes it. Time
    // then stays put and the thread waits.
    if (next_due && *next_due > now) {
      clock->AdvanceTo(*next_due);
      return;
    }
    queue.WaitForChange(generation, steady_now + kIdleRecheck);
    return;
  }
  auto deadline = steady_now + kIdleRecheck;
  if (next_due) {
    // The comparison keeps the unsigned difference from wrapping for an overdue timer. A timer due
    // in 40 ms sets a 40 ms wait; one due in 1000 ms leaves the 250 ms limit, and the caller's
    // loop comes back.
    const auto until_due = std::chrono::milliseconds(*next_due > now ? *next_due - now : 0);
    if (steady_now + until_due < deadline) deadline = steady_now + until_due;
  }
  queue.WaitForChange(generation, deadline);
}

}  // namespace win32::detail

using namespace win32::detail;

BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (lpMsg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    // The result has three values: -1 for a bad argument, 0 for WM_QUIT and 1 for other messages.
    // A loop that tests only for non-zero keeps running on -1.
    return -1;
  }
  const auto filter = MakeFilter(hWnd, wMsgFilterMin, wMsgFilterMax);
  if (!filter) return -1;
  ThreadQueue& queue = CurrentThreadQueue();
  for (;;) {
    const std::uint64_t generation = queue.Generation();
    if (Retrieve(queue, *filter, true, lpMsg)) return lpMsg->message == WM_QUIT ? FALSE : TRUE;
    IdleStep(queue, generation);
  }
}

BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (lpMsg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto filter = MakeFilter(hWnd, wMsgFilterMin, wMsgFilterMax);
  if (!filter) return FALSE;
  ThreadQueue& queue = CurrentThreadQueue();
  const bool remove = (wRemoveMsg & PM_REMOVE) != 0;
  if (Retrieve(queue, *filter, remove, lpMsg)) return TRUE;
  // A loop that only peeks must still see what the desktop did meanwhile.
  return queue.PollDisplay() && Retrieve(queue, *filter, remove, lpMsg) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  ThreadQueue& queue = CurrentThreadQueue();
  const MessageFilter any;
  for (;;) {
    const std::uint64_t generation = queue.Generation();
    MSG msg;
    // Only peeks, so the message is still there for the read that follows.
    if (Retrieve(queue, any, false, &msg)) return TRUE;
    IdleStep(queue, generation);
  }
}

DWORD GetMessageTime() { return t_last_message.time; }

DWORD GetMessagePos() {
  // Keeps the low 16 bits of each coordinate, x in the low word: x 10 and y 20 give 1310730.
  return static_cast<DWORD>(MAKELONG(t_last_message.pt.x, t_last_message.pt.y));
}
