// Korvel extension: running a callable on another thread's message queue.
// The engine layer sends its UI-thread tasks this way, so that they interleave
// with window messages in the order they were posted.
#pragma once

#include <functional>

#include "win32/types.h"

namespace win32 {

using Task = std::function<void()>;

// Queues `task` on the message queue of thread `thread_id` (creating the queue
// if that thread has none yet). It travels as a posted thread message (hwnd
// null) and runs when DispatchMessageW dispatches it, in posting order with
// the thread's other posted messages. Safe from any thread. A task still queued
// when its queue is torn down is destroyed without running.
bool PostThreadTask(DWORD thread_id, Task task);

}  // namespace win32
