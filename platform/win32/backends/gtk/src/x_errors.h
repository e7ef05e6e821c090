// Another client's window can vanish between a request about it and the
// reply (a tray dropping its socket, a window being destroyed); GDK ends the
// program on any X error nobody trapped. What GTK does for the loop and for
// the tray icon runs with such errors ignored: the affected call just fails.
#pragma once

#include <glib.h>

namespace win32::gtk {

// Ignores X errors of the requests made while it lives (nests freely).
class XErrorsIgnored {
 public:
  XErrorsIgnored();
  ~XErrorsIgnored();
  XErrorsIgnored(const XErrorsIgnored&) = delete;
  XErrorsIgnored& operator=(const XErrorsIgnored&) = delete;

 private:
  void* display_ = nullptr;  // The GdkDisplay trapped, if any.
};

// One iteration of GLib's default main context, as g_main_context_iteration,
// with the X errors of what it dispatches ignored.
gboolean IterateMainContext(gboolean may_block);

}  // namespace win32::gtk
