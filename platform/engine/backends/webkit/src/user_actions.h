// A user's action (a mouse button or key pressed on a view) lets the view's
// page open one new window, as browsers allow, and have one address handed to
// the desktop's handler. WebKit only asks whether a script runs inside some
// user gesture, which stays true for everything the same click starts, so
// what each action was used for is kept here.
#pragma once

#include <webkit2/webkit2.h>

#include "webkit_browser.h"

namespace korvel::webkit {

// Counts the view's button presses as user actions. UI thread.
void ConnectUserActionSignals(const CefRefPtr<WebKitBrowser>& browser);

// A key press that reaches the page (not one the handler took, nor WebKit
// handing back a press the page left). UI thread.
void NoteUserAction(WebKitWebView* view);

// What an action lets the page do, once each.
enum class ActionUse { kNewWindow, kDesktopHandler };

// Whether a user action on `view` is still unused for `use`; it is used up by
// asking. UI thread.
bool SpendUserAction(WebKitWebView* view, ActionUse use);

}  // namespace korvel::webkit
