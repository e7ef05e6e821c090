// Loads of a page's frames (iframes): WebKit reports a failed one only as a
// failed resource, told from the page's other resources by the destination
// its request names. Its failure reaches OnLoadError with a frame that is
// not the main one.
#pragma once

#include "webkit_browser.h"

namespace korvel::webkit {

// Connects them; disconnected with the view's other signals. UI thread.
void ConnectSubFrameLoadSignals(const CefRefPtr<WebKitBrowser>& browser);

}  // namespace korvel::webkit
