// Driving a page from a test: running a script in it, and keys as GDK
// delivers them to the view's window (a user's gesture, as far as the page
// can tell).
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace korvel::testing {

// Runs `script` in the page and answers its value as text ("error: ..." when
// it threw, "no answer" when none came).
std::string Evaluate(WebKitWebView* view, const std::string& script);
// One key event; each needs a time of its own, as keys from the X server have.
void SendKey(WebKitWebView* view, guint keyval, guint state, GdkEventType type, guint32 time);
// The page as WebKit renders it (its visible part), saved as a picture named
// `name` beside the screenshots; answers the path, or empty when none came.
// A screenshot of the display does not hold what the page draws under Xvfb.
std::string SavePageSnapshot(WebKitWebView* view, const std::string& name);

}  // namespace korvel::testing
