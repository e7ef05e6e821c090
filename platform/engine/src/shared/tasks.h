// Posting work to the engine's threads as plain callables.
#pragma once

#include <functional>

#include "include/cef_task.h"

namespace engine {

using Work = std::function<void()>;

// Queues `work` on `thread` (after what is already queued there). False, with
// the work dropped, when the thread is not running.
bool PostTo(CefThreadId thread, Work work);
inline bool PostUi(Work work) { return PostTo(TID_UI, std::move(work)); }
inline bool PostIo(Work work) { return PostTo(TID_IO, std::move(work)); }

}  // namespace engine
