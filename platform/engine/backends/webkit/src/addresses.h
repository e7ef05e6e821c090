// The engine speaks of local files in the Windows form (file:///Z:/dir/a.htm,
// or a drive path given to LoadURL); WebKit loads and reports POSIX file URIs.
// Every address crosses between the two here; other URLs pass unchanged
// (after the engine's usual normalising of what is loaded).
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace korvel::webkit {

// What WebKit is asked to load for the engine's `url`.
std::string ToWebKitUri(const std::string& url);
// How the engine reports WebKit's `uri`.
std::string FromWebKitUri(const std::string& uri);
// The view's current address as the engine reports it; empty when none.
std::string ViewAddress(WebKitWebView* view);

}  // namespace korvel::webkit
