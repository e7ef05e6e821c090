// The context (cache, cookies, preferences) browsers load their pages in.
#pragma once

#include "include/cef_base.h"

class CefRequestContext : public virtual CefBaseRefCounted {
 public:
  // The context browsers use when they are given none.
  static CefRefPtr<CefRequestContext> GetGlobalContext();

  // Called to learn whether `other` is the same context.
  virtual bool IsSame(CefRefPtr<CefRequestContext> other) = 0;
  // Called to learn whether this is the global context.
  virtual bool IsGlobal() = 0;
  // Called to read the directory the context keeps its data in (empty: in
  // memory only).
  virtual CefString GetCachePath() = 0;
};
