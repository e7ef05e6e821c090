// The page's navigations as the embedder's policy sees them: OnBeforeBrowse
// before the main frame navigates, OnOpenURLFromTab for links opened in a
// new tab (middle click, Ctrl+click), OnBeforePopup before a new window,
// and OnProtocolExecution for addresses of schemes WebKit cannot load.
#pragma once

#include "webkit_browser.h"

namespace korvel::webkit {

// Connects the view's decide-policy and create signals to `browser`; they are
// disconnected with the view's other signals. UI thread.
void ConnectNavigationSignals(const CefRefPtr<WebKitBrowser>& browser);

}  // namespace korvel::webkit
