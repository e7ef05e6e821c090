// The UI thread: the one thread whose queue waits through the display
// backend, so that the backend's own event loop and the queue are one loop.
#pragma once

#include "win32/types.h"

namespace win32::detail {

// The thread that created the first window still counted (0: none).
DWORD DisplayThread();
// Makes `thread_id` the UI thread unless there already is one.
void ClaimDisplayThread(DWORD thread_id);
// Forgets `thread_id` as the UI thread (its queue is going away); 0 forgets
// whichever thread it was.
void ReleaseDisplayThread(DWORD thread_id);

// Wakes the UI thread's wait in the backend; safe from any thread, also while
// the backend is being replaced.
void WakeDisplay();

}  // namespace win32::detail
