// Finds the message queue of a thread; queues are made on first use and go
// away when their thread ends.
#pragma once

#include <memory>
#include <vector>

#include "queue/thread_queue.h"

namespace win32::detail {

// The queue of `thread_id`, made when `create` is set and there is none.
std::shared_ptr<ThreadQueue> QueueForThread(DWORD thread_id, bool create);
ThreadQueue& CurrentThreadQueue();
// Wakes every waiting queue, so each re-reads the clock and the probes.
void WakeAllQueues();

}  // namespace win32::detail
