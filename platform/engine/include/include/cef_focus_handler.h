// Keyboard focus entering and leaving a browser.
#pragma once

#include "include/cef_base.h"
#include "include/cef_browser.h"

class CefFocusHandler : public virtual CefBaseRefCounted {
 public:
  using FocusSource = cef_focus_source_t;

  // Called on the UI thread when focus leaves the browser by tabbing; `next`
  // is true when moving forward.
  virtual void OnTakeFocus(CefRefPtr<CefBrowser> /*browser*/, bool /*next*/) {}
  // Called on the UI thread before the browser takes focus; true refuses it.
  virtual bool OnSetFocus(CefRefPtr<CefBrowser> /*browser*/, FocusSource /*source*/) { return false; }
  // Called on the UI thread once the browser has taken focus.
  virtual void OnGotFocus(CefRefPtr<CefBrowser> /*browser*/) {}
};
