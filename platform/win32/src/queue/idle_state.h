// The calling thread's idle hook, as the queue sees it.
#pragma once

namespace win32::detail {

// Calls the thread's idle hook; true when it did something.
bool RunIdleHook();

}  // namespace win32::detail
