// The event sink of a ClientHandler: what the owner of a browser hears about
// it. Every operation has a default body, so an owner overrides only what it
// needs; operations with a result answer false by default.
#pragma once

#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_frame.h"
#include "include/cef_menu_model.h"

class Delegate {
 public:
  // A browser of the handler exists.
  virtual void BrowserCreated(CefRefPtr<CefBrowser> browser) {}
  // A browser of the handler is about to close.
  virtual void BrowserClosing(CefRefPtr<CefBrowser> browser) {}
  // A browser of the handler is gone.
  virtual void BrowserClosed(CefRefPtr<CefBrowser> browser) {}
  // The main frame's address changed.
  virtual void AddressChanged(const std::wstring& url) {}
  // The page title changed.
  virtual void TitleChanged(const std::wstring& title) {}
  // The page entered or left fullscreen mode.
  virtual void FullscreenChanged(bool fullscreen) {}
  // An auto-resizing browser asked for a new size.
  virtual void AutoResized(const CefSize& new_size) {}
  // Loading started or stopped.
  virtual void LoadingStateChanged(bool is_loading, bool can_go_back, bool can_go_forward) {}
  // A frame started loading.
  virtual void LoadStarted(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefLoadHandler::TransitionType transition_type) {}
  // A frame finished loading.
  virtual void LoadEnded(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         int http_status_code) {}
  // The page's draggable regions changed.
  virtual void DraggableRegionsChanged(const std::vector<CefDraggableRegion>& regions) {}
  // Keyboard focus is leaving the browser.
  virtual void TakeFocus(bool next) {}
  // The context menu is about to open; the owner may edit it last.
  virtual void ContextMenuOpening(CefRefPtr<CefMenuModel> model) {}
  // Developer tools are about to open: true lets them open with the window
  // info, client and settings filled in here.
  virtual bool PrepareDevToolsWindow(CefRefPtr<CefBrowser> browser, CefWindowInfo& window_info,
                                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings) {
    return false;
  }
  // Developer tools were asked to close.
  virtual void DevToolsClosed() {}
  // The page asked for a new window: true cancels the engine's own popup.
  virtual bool PopupRequested(const std::wstring& target_url) { return false; }
  // A navigation is about to start: true cancels it.
  virtual bool NavigationRequested(CefRefPtr<CefBrowser> browser, const CefString& url) {
    return false;
  }

  virtual ~Delegate() = default;
};
