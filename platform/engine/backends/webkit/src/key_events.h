// Keys typed into a view, shown to the client's keyboard handler before the
// page sees them: OnPreKeyEvent, then OnKeyEvent; either one consuming a key
// keeps it from the page.
#pragma once

#include <gtk/gtk.h>

#include "include/cef_browser.h"
#include "webkit_browser.h"

namespace korvel::webkit {

// The engine's key event for a GDK key event, as `type` (RAWKEYDOWN and
// CHAR for a press, KEYUP for a release).
CefKeyEvent KeyEventOf(const GdkEventKey& event, cef_key_event_type_t type, bool editable_focused);
// The character a press types (0: none), as Windows' WM_CHAR would carry it:
// Ctrl+letter is a control character, Delete and keys without text none.
char16 TypedCharacterOf(const GdkEventKey& event);

// Connects the view's key signals ahead of WebKit's own handling. UI thread.
void ConnectKeySignals(const CefRefPtr<WebKitBrowser>& browser);

}  // namespace korvel::webkit
