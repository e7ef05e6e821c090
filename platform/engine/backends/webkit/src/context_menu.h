// The page's context menu as the context-menu handler sees it: WebKit's menu
// read into the engine's model, edited by the handler and shown again.
#pragma once

#include "webkit_browser.h"

namespace korvel::webkit {

// Connects what downloads and the context menu need of
// the browser's view; WebKitBrowser::DestroyView disconnects it. UI thread.
void ConnectMenusSignals(const CefRefPtr<WebKitBrowser>& browser);

}  // namespace korvel::webkit
