// Drags entering a view: the client's drag handler sees what is dragged and
// the allowed operations before WebKit does, and a refused drag never
// reaches the page (no hover, no drop).
#pragma once

#include <gtk/gtk.h>

#include "include/cef_drag_data.h"
#include "webkit_browser.h"

namespace korvel::webkit {

// The engine's drag data for what a drag carries, read as `target` (URI list,
// link, HTML or text). Read-only.
CefRefPtr<CefDragData> DragDataOf(const std::string& target, GtkSelectionData* selection);
// The engine's operations for GDK's drag actions.
cef_drag_operations_mask_t DragOperationsOf(GdkDragAction actions);

// Connects the view's drop-side drag signals ahead of WebKit's. UI thread.
void ConnectDragSignals(const CefRefPtr<WebKitBrowser>& browser);

}  // namespace korvel::webkit
