// Waiting for a page's web process to catch up with what the UI process has
// already sent it.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

namespace korvel::webkit {

// Runs `then` on the UI thread once the page's process has handled what was
// sent to it before this call, or after a second when it does not answer (a
// script that keeps it busy, a process that went). At once without a view.
void AfterPageCaughtUp(WebKitWebView* view, std::function<void()> then);

}  // namespace korvel::webkit
