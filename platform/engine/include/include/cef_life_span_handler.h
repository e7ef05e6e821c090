// A browser's life: popups, creation and closing.
#pragma once

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"

class CefClient;

class CefLifeSpanHandler : public virtual CefBaseRefCounted {
 public:
  using WindowOpenDisposition = cef_window_open_disposition_t;

  // Called on the UI thread when a page asks for a new window. True cancels
  // it; otherwise the engine opens a popup browser made from `windowInfo`,
  // `client` and `settings`, which the handler may change.
  virtual bool OnBeforePopup(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                             const CefString& /*target_url*/, const CefString& /*target_frame_name*/,
                             WindowOpenDisposition /*target_disposition*/, bool /*user_gesture*/,
                             const CefPopupFeatures& /*popupFeatures*/, CefWindowInfo& /*windowInfo*/,
                             CefRefPtr<CefClient>& /*client*/, CefBrowserSettings& /*settings*/,
                             CefRefPtr<CefDictionaryValue>& /*extra_info*/, bool* /*no_javascript_access*/) {
    return false;
  }
  // Called on the UI thread once a new browser exists.
  virtual void OnAfterCreated(CefRefPtr<CefBrowser> /*browser*/) {}
  // Called on the UI thread when a close has been asked for; false lets the
  // engine's standard close go on (its window is destroyed), true means the
  // embedder destroys the window itself.
  virtual bool DoClose(CefRefPtr<CefBrowser> /*browser*/) { return false; }
  // Called on the UI thread as the last event of a browser; its window is gone.
  virtual void OnBeforeClose(CefRefPtr<CefBrowser> /*browser*/) {}
};
