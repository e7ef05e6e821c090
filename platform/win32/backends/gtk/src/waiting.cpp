// The UI thread's wait: GLib's main context runs here, so GTK, whatever else
// uses that context, and the layer's queue share one thread and one loop.
#include <thread>

#include "gtk_display.h"
#include "x_errors.h"

namespace win32::gtk {

void GtkDisplay::WaitForEvents(std::optional<std::chrono::steady_clock::time_point> deadline) {
  if (!OnGtkThread()) {
    // Only the UI thread waits here; anyone else just yields until its deadline.
    if (deadline) std::this_thread::sleep_until(std::min(*deadline, std::chrono::steady_clock::now() +
                                                                         std::chrono::milliseconds(10)));
    return;
  }
  if (woken_.exchange(false)) {
    IterateMainContext(FALSE);
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (deadline && *deadline <= now) {
    // A look without waiting: take whatever the desktop has ready.
    // Bounded, so that a source that is always ready cannot hold the queue.
    for (int i = 0; i < 64 && IterateMainContext(FALSE); ++i) {
    }
    return;
  }
  guint timer = 0;
  if (deadline) {
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
    timer = g_timeout_add(static_cast<guint>(std::max<long long>(1, wait)),
                          [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr);
  }
  // Returns after something was dispatched or Wake() interrupted the poll.
  IterateMainContext(TRUE);
  if (timer != 0) {
    if (GSource* source = g_main_context_find_source_by_id(nullptr, timer)) g_source_destroy(source);
  }
  woken_.store(false);
}

void GtkDisplay::Wake() {
  woken_.store(true);
  g_main_context_wakeup(nullptr);
}

}  // namespace win32::gtk
