// Results of CefBrowserHost::Find.
#pragma once

#include "include/cef_base.h"
#include "include/cef_browser.h"

class CefFindHandler : public virtual CefBaseRefCounted {
 public:
  // Called on the UI thread with (partial) results of search `identifier`.
  virtual void OnFindResult(CefRefPtr<CefBrowser> /*browser*/, int /*identifier*/, int /*count*/,
                            const CefRect& /*selectionRect*/, int /*activeMatchOrdinal*/, bool /*finalUpdate*/) {}
};
