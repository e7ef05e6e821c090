// Key events on their way to the page.
#pragma once

#include "include/cef_base.h"
#include "include/cef_browser.h"

class CefKeyboardHandler : public virtual CefBaseRefCounted {
 public:
  // Called on the UI thread before anything else sees a key event; true
  // consumes it. The handler may set `*is_keyboard_shortcut` to mark the
  // event as one of its shortcuts.
  virtual bool OnPreKeyEvent(CefRefPtr<CefBrowser> /*browser*/, const CefKeyEvent& /*event*/,
                             CefEventHandle /*os_event*/, bool* /*is_keyboard_shortcut*/) {
    return false;
  }
  // Called on the UI thread after OnPreKeyEvent let the event through and
  // before the page sees it; true consumes it.
  virtual bool OnKeyEvent(CefRefPtr<CefBrowser> /*browser*/, const CefKeyEvent& /*event*/,
                          CefEventHandle /*os_event*/) {
    return false;
  }
};
