// The engine's UI thread: which thread it is, and its tasks, which travel
// through that thread's Windows message queue.
#pragma once

#include <optional>

#include "include/cef_task.h"
#include "win32/types.h"

namespace engine::ui_thread {

// Makes the calling thread the UI thread (CefInitialize does this).
void Adopt();
// Makes the calling thread the UI thread unless one is known already; the
// first thread to run the engine's message loop or to ask while being the
// process's main thread does this.
void AdoptIfUnknown();
// Whether the calling thread is the UI thread (adopting the main thread when
// none is known yet).
bool IsCurrent();
// The UI thread's Windows thread id, once known.
std::optional<DWORD> Win32Id();

// Queues `task` on the UI thread's message queue, to run no sooner than
// `delay_ms` from now (virtual time when the Windows layer's clock is
// manual). False when no UI thread is known.
bool Post(CefRefPtr<CefTask> task, int64 delay_ms);
// Releases every UI task posted and not yet run; they will not run.
void ReleasePending();

// Forgets which thread is the UI thread (tests only).
void Forget();

}  // namespace engine::ui_thread
