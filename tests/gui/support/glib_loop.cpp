#include "glib_loop.h"

#include <glib.h>

#include <algorithm>

#include "x_errors.h"

namespace korvel::testing {

bool IterateUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    while (win32::gtk::IterateMainContext(FALSE)) {
    }
    if (done()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    // Sleeps in the context until something arrives or a short tick ends, so
    // conditions that change outside GLib (a child process, the X server)
    // are looked at again soon.
    const auto tick = std::min<std::chrono::milliseconds>(
        std::chrono::milliseconds(20), std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
    bool ticked = false;
    const guint timer = g_timeout_add(
        static_cast<guint>(tick.count()) + 1,
        [](gpointer flag) -> gboolean {
          *static_cast<bool*>(flag) = true;
          return G_SOURCE_REMOVE;
        },
        &ticked);
    win32::gtk::IterateMainContext(TRUE);
    if (!ticked) g_source_remove(timer);
  }
}

}  // namespace korvel::testing
