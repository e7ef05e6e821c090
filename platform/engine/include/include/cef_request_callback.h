// The answer to a yes-or-no question the engine asked asynchronously.
#pragma once

#include "include/cef_base.h"

// Dropping it unanswered counts as a refusal.
class CefRequestCallback : public virtual CefBaseRefCounted {
 public:
  // Called by the embedder to answer; `allow` false refuses.
  virtual void Continue(bool allow) = 0;
  // Called by the embedder to refuse.
  virtual void Cancel() = 0;
};
