// What a page does to its surroundings: its web process ending, entering and
// leaving fullscreen, writing to its console, naming its icons.
#pragma once

#include "webkit_browser.h"

namespace korvel::webkit {

// Connects them; disconnected with the view's other signals. UI thread.
void ConnectPageEventSignals(const CefRefPtr<WebKitBrowser>& browser);

}  // namespace korvel::webkit
