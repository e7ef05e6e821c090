// Kept apart: X11's headers define macros (None, Status, ...) that clash with
// the layer's names.
#include <gdk/gdkx.h>

#include "input_handlers.h"

namespace win32::gtk {

guint32 ServerTime(GtkWidget* toplevel) {
  GdkWindow* window = gtk_widget_get_window(toplevel);
  if (window != nullptr && GDK_IS_X11_WINDOW(window)) return gdk_x11_get_server_time(window);
  return GDK_CURRENT_TIME;
}

}  // namespace win32::gtk
