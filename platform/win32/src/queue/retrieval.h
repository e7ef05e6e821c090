// Reading the calling thread's queue in Windows' order, and what a reader
// does while nothing is ready.
#pragma once

#include <optional>

#include "queue/thread_queue.h"

namespace win32::detail {

// The filter of a GetMessageW/PeekMessageW call; no value for a bad window.
std::optional<MessageFilter> MakeFilter(HWND hwnd, UINT min, UINT max);
// Takes (or peeks) the next message by Windows' order; false when none.
bool Retrieve(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG* out);
// One idle step of a blocking reader: waits for pending work, else lets the
// idle hook act, else (manual clock) jumps to the next timer, else waits.
void IdleStep(ThreadQueue& queue, std::uint64_t generation);

}  // namespace win32::detail
