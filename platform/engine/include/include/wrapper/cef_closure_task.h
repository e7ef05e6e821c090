// Tasks made from callbacks, and posting callbacks directly.
#pragma once

#include "include/base/cef_bind.h"
#include "include/base/cef_callback.h"
#include "include/cef_task.h"

// A task that runs `closure` when executed. The closure and its bound
// arguments live until the task is destroyed, run or not.
CefRefPtr<CefTask> CefCreateClosureTask(const base::Closure& closure);
CefRefPtr<CefTask> CefCreateClosureTask(base::OnceClosure closure);

// CefPostTask / CefPostDelayedTask for callbacks.
bool CefPostTask(CefThreadId threadId, const base::Closure& closure);
bool CefPostTask(CefThreadId threadId, base::OnceClosure closure);
bool CefPostDelayedTask(CefThreadId threadId, const base::Closure& closure, int64 delay_ms);
bool CefPostDelayedTask(CefThreadId threadId, base::OnceClosure closure, int64 delay_ms);
