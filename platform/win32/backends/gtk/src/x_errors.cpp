// Kept apart: X11's headers define macros (None, Status, ...) that clash with
// the layer's names.
#include "x_errors.h"

#include <gdk/gdkx.h>

namespace win32::gtk {

XErrorsIgnored::XErrorsIgnored() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  gdk_x11_display_error_trap_push(display);
  display_ = display;
}

XErrorsIgnored::~XErrorsIgnored() {
  // Does not wait for the replies: errors that come later are dropped then.
  if (display_ != nullptr) gdk_x11_display_error_trap_pop_ignored(static_cast<GdkDisplay*>(display_));
}

gboolean IterateMainContext(gboolean may_block) {
  XErrorsIgnored vanished_windows;
  return g_main_context_iteration(nullptr, may_block);
}

}  // namespace win32::gtk
