// Printing hooks of the browser process.
#pragma once

#include "include/cef_base.h"

class CefBrowser;

class CefPrintHandler : public virtual CefBaseRefCounted {
 public:
  // Called when printing of `browser`'s page starts.
  virtual void OnPrintStart(CefRefPtr<CefBrowser> browser) = 0;
  // Called when printing of `browser`'s page ends or is cancelled.
  virtual void OnPrintReset(CefRefPtr<CefBrowser> browser) = 0;
};
