// A browser extension loaded into a request context.
#pragma once

#include "include/cef_base.h"
#include "include/cef_request_context.h"

class CefExtension : public virtual CefBaseRefCounted {
 public:
  // Called to read the extension's id.
  virtual CefString GetIdentifier() = 0;
  // Called to read the directory the extension was loaded from.
  virtual CefString GetPath() = 0;
  // Called to learn whether `that` is the same extension.
  virtual bool IsSame(CefRefPtr<CefExtension> that) = 0;
  // Called to get the context the extension was loaded into.
  virtual CefRefPtr<CefRequestContext> GetLoaderContext() = 0;
  // Called to learn whether the extension is still loaded.
  virtual bool IsLoaded() = 0;
  // Called to unload the extension.
  virtual void Unload() = 0;
};
