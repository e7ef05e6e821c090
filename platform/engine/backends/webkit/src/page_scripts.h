// Scripts the engine puts into every page of a view, in a world of their own
// that the page's scripts cannot see, to learn what WebKit does not report.
#pragma once

#include <webkit2/webkit2.h>

namespace korvel::webkit {

// Installs the scripts on `view` and keeps InputStateOf(view) up to date
// with what they report. UI thread, once per view.
void InstallPageScripts(WebKitWebView* view);

}  // namespace korvel::webkit
