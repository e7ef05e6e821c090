// The program's extension in WebKit's web processes (installed beside the
// executable, in "webkit-extensions"): it puts each request a page sends to
// the resource hooks and reports the page's console messages.
#pragma once

#include <webkit2/webkit2.h>

namespace korvel::webkit {

// Before `context` starts its first web process. Without the extension
// (said once), pages load without asking the hooks.
void LoadWebExtension(WebKitWebContext* context);
// Closes the channel to the web processes.
void UnloadWebExtension();

}  // namespace korvel::webkit
