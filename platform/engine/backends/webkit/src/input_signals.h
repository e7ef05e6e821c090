// The user's input on a view: keys, Ctrl + wheel zoom, drags and focus, and
// the page scripts they need.
#pragma once

#include "webkit_browser.h"

namespace korvel::webkit {

// Connects them all; disconnected with the view's other signals. UI thread.
void ConnectInputSignals(const CefRefPtr<WebKitBrowser>& browser);

}  // namespace korvel::webkit
