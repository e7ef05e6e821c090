// Generic continuation callbacks the engine hands to asynchronous hooks.
#pragma once

#include "include/cef_base.h"

// Lets a hook that answered "later" resume or abandon the engine's work.
class CefCallback : public virtual CefBaseRefCounted {
 public:
  // Called by the embedder to let the engine go on.
  virtual void Continue() = 0;
  // Called by the embedder to abandon the work.
  virtual void Cancel() = 0;
};

// Tells the embedder that an operation it started has finished.
class CefCompletionCallback : public virtual CefBaseRefCounted {
 public:
  // Called by the engine once, when the operation is done.
  virtual void OnComplete() = 0;
};
