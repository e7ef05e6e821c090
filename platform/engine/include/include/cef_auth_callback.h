// The answer to an authentication challenge.
#pragma once

#include "include/cef_base.h"

// Dropping it unanswered declines the challenge.
class CefAuthCallback : public virtual CefBaseRefCounted {
 public:
  // Called by the embedder to answer the challenge with credentials.
  virtual void Continue(const CefString& username, const CefString& password) = 0;
  // Called by the embedder to decline the challenge.
  virtual void Cancel() = 0;
};
