// GTK's signals on a window's widgets, reported to the layer as what the
// desktop did (win32/display_events.h).
#pragma once

#include <gtk/gtk.h>

namespace win32::gtk {

// Pointer, wheel and drawing on a client area (a window's GtkLayout).
void ConnectAreaSignals(GtkWidget* area);
// Closing, moving, activation and keys on a top-level GtkWindow.
void ConnectTopLevelSignals(GtkWidget* toplevel);
// The X server's current time, for requests the window manager orders by time.
guint32 ServerTime(GtkWidget* toplevel);

}  // namespace win32::gtk
