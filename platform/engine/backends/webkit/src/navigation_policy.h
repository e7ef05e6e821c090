// The page's navigations as the embedder's policy sees them: OnBeforeBrowse
// before the main frame navigates, OnOpenURLFromTab for links opened in a
// new tab (middle click, Ctrl+click), OnBeforePopup before a new window,
// and OnProtocolExecution for addresses of schemes WebKit cannot load.
#pragma once

#include <string>

#include "webkit_browser.h"

namespace korvel::webkit {

// Connects the view's decide-policy and create signals to `browser`; they are
// disconnected with the view's other signals. UI thread.
void ConnectNavigationSignals(const CefRefPtr<WebKitBrowser>& browser);

// The embedder is about to load `webkit_uri` into `view` (its own choice,
// not the page's): an address of the desktop's is handed over for it without
// a click. UI thread.
void NoteEmbedderLoad(WebKitWebView* view, const std::string& webkit_uri);

}  // namespace korvel::webkit
