// What a browser's web view raises, turned into the client's handler calls.
#pragma once

#include "webkit_browser.h"

namespace korvel::webkit {

// Connects the view's (and its history's) signals to `browser`; they are
// disconnected by WebKitBrowser::DestroyView. UI thread.
void ConnectViewSignals(const CefRefPtr<WebKitBrowser>& browser);

}  // namespace korvel::webkit
