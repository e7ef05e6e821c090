// The input part of message retrieval.
#pragma once

#include "queue/thread_queue.h"

namespace win32::detail {

// The next input message for the calling thread. Removing it hit-tests the
// pointer (WM_NCHITTEST), activates on a click (WM_MOUSEACTIVATE), offers
// WM_SETCURSOR, and turns mouse messages outside the client area into their
// non-client forms; events for windows that died meanwhile are dropped.
bool RetrieveInput(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG* out);

}  // namespace win32::detail
