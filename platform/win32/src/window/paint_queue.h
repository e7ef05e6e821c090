// The painting side of message retrieval.
#pragma once

#include "queue/thread_queue.h"

namespace win32::detail {

// A WM_PAINT for the first visible window of `thread_id` (parents before
// children) that needs painting and passes the filter.
bool FindPaintMessage(DWORD thread_id, const MessageFilter& filter, MSG* out);
// Drops the device-context tokens of a destroyed window.
void ForgetContextsOf(HWND hwnd);

}  // namespace win32::detail
