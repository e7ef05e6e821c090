// Downloads of WebKit's context turned into the download handler's calls of
// the browser whose view started them.
#pragma once

#include <webkit2/webkit2.h>

#include "webkit_browser.h"

namespace korvel::webkit {

// Follows every download `context` starts from now on. UI thread.
void ConnectDownloads(WebKitWebContext* context);

// Lets the download machinery find `browser` from its view; the link goes
// with the view. UI thread.
void LinkViewToBrowser(WebKitWebView* view, WebKitBrowser* browser);

}  // namespace korvel::webkit
