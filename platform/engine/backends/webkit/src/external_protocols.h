// Addresses of schemes this engine cannot load: the embedder is asked
// whether the desktop may open them instead.
#pragma once

#include <string>

#include "include/cef_request.h"
#include "webkit_browser.h"

namespace korvel::webkit {

// Whether WebKit itself loads addresses like `url` (web, file, data, ...).
// An address without a scheme counts as loadable: WebKit decides about it.
bool IsLoadableScheme(const std::string& url);

// Asks the embedder's resource hooks on the IO thread whether the desktop
// may open `request`'s address, and if so hands it to the desktop's handler
// for its scheme back on the UI thread. Nothing is loaded in the browser.
// UI thread.
void ExecuteExternalProtocol(CefRefPtr<WebKitBrowser> browser, CefRefPtr<CefRequest> request);

}  // namespace korvel::webkit
