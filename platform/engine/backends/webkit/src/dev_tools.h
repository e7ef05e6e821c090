// The developer tools of one browser: WebKit's inspector shown inside a
// window made from the embedder's window info. UI thread only.
#pragma once

#include <webkit2/webkit2.h>

#include "include/cef_browser.h"
#include "webkit_browser.h"

namespace korvel::webkit {

class DevToolsHost {
 public:
  explicit DevToolsHost(WebKitBrowser* browser);
  ~DevToolsHost();
  DevToolsHost(const DevToolsHost&) = delete;
  DevToolsHost& operator=(const DevToolsHost&) = delete;

  // Makes the window and asks WebKit to show the inspector of `view` there;
  // false when the window cannot be made.
  bool Open(WebKitWebView* view, const CefWindowInfo& info);
  void BringForward();
  // Closes the inspector and destroys the window (if still there).
  void Close();
  // The window went from outside: the tools close with it.
  void WindowDestroyed();

 private:
  static gboolean OnOpenWindow(WebKitWebInspector* inspector, gpointer self);
  static gboolean OnAttach(WebKitWebInspector* inspector, gpointer self);
  static gboolean OnBringToFront(WebKitWebInspector* inspector, gpointer self);
  static void OnClosed(WebKitWebInspector* inspector, gpointer self);
  static void OnAreaAllocated(GtkWidget* area, GdkRectangle* allocation, gpointer self);
  // Puts the inspector's own web view into the window; FALSE when WebKit has
  // none to give yet.
  gboolean PlaceView();

  WebKitBrowser* const browser_;  // Owns this host.
  HWND window_ = nullptr;
  GtkWidget* area_ = nullptr;
  WebKitWebInspector* inspector_ = nullptr;  // Referenced while open.
  GtkWidget* tools_view_ = nullptr;          // Referenced while placed.
};

}  // namespace korvel::webkit
