// Making, announcing and closing WebKit browsers, and the registry of the
// ones alive.
#pragma once

#include <string>

#include "webkit_browser.h"

namespace korvel::webkit {

// Makes the browser, its window (of the engine's own class, under the window
// info's parent, or top-level without one) and its view inside that window.
// Null when the window or the view cannot be made. With `related_view` the
// browser is a popup whose view shares that view's web process. UI thread.
CefRefPtr<WebKitBrowser> MakeBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client,
                                     CefRefPtr<CefRequestContext> context,
                                     WebKitWebView* related_view = nullptr);
// Calls OnAfterCreated, then starts loading `url` (none when empty). UI thread.
void AnnounceBrowser(CefRefPtr<WebKitBrowser> browser, const std::string& url);

// Starts the close sequence from the loop unless one runs already. Any thread.
void RequestClose(CefRefPtr<WebKitBrowser> browser, bool force_close);
// Engine shutdown: closes in progress finish now, every other browser loses
// its view and window, and all of them let go of their clients. UI thread.
void ReleaseBrowsers();

}  // namespace korvel::webkit
