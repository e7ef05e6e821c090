// Tasks and the engine's threads.
#pragma once

#include "include/cef_base.h"

using CefThreadId = cef_thread_id_t;

// A unit of work run once on one of the engine's threads.
class CefTask : public virtual CefBaseRefCounted {
 public:
  // Called on the target thread when the task's turn comes.
  virtual void Execute() = 0;
};

// Whether the calling thread is the engine thread `threadId`. TID_UI is the
// thread that initialised the engine (before that, the thread that first ran
// the engine's message loop, or else the process's main thread).
bool CefCurrentlyOn(CefThreadId threadId);

// Queues `task` to run on thread `threadId`, after the work already queued
// there, even when called on that thread. UI tasks travel through the UI
// thread's message queue, between its window messages in posting order. Safe
// from any thread. False (and the task released) when the thread does not
// exist in this process or the engine is not running (TID_UI excepted). A
// task that never runs is released, never leaked.
bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task);
// As CefPostTask, no sooner than `delay_ms` milliseconds from now.
bool CefPostDelayedTask(CefThreadId threadId, CefRefPtr<CefTask> task, int64 delay_ms);
