// Keyboard focus of a view: every way the view would take it (the browser's
// SetFocus, a click, tabbing into it, the window giving it its first focus)
// asks the client's focus handler first, which may refuse. Tabbing past the
// page's first or last element reaches the handler's OnTakeFocus.
#pragma once

#include "webkit_browser.h"

namespace korvel::webkit {

// Gives the view the keyboard focus unless the focus handler refuses it
// for `source`. UI thread.
void GiveFocus(WebKitBrowser* browser, cef_focus_source_t source);
// Takes the keyboard focus away from the view if it has it. UI thread.
void TakeFocusAway(WebKitBrowser* browser);

// Connects the view's focus signals. UI thread.
void ConnectFocusSignals(const CefRefPtr<WebKitBrowser>& browser);

}  // namespace korvel::webkit
