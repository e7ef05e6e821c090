// Counts the web views this engine made until GLib finalizes them.
#pragma once

#include <webkit2/webkit2.h>

namespace korvel::webkit {

void CountWebView(WebKitWebView* view);

}  // namespace korvel::webkit
