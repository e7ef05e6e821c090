#include "first_frame.h"

#include <utility>

namespace korvel::webkit {
namespace {

struct FirstFrameWait {
  GtkWidget* toplevel = nullptr;  // Held (a reference) until the wait ends.
  std::function<void()> then;
  bool drawn = false;
  bool gone = false;
  gulong draw_handler = 0;
  gulong hide_handler = 0;
  gulong destroy_handler = 0;
  guint idle = 0;
};

void Finish(FirstFrameWait* wait) {
  for (gulong handler : {wait->draw_handler, wait->hide_handler, wait->destroy_handler}) {
    if (handler != 0 && g_signal_handler_is_connected(wait->toplevel, handler)) {
      g_signal_handler_disconnect(wait->toplevel, handler);
    }
  }
  g_object_unref(wait->toplevel);
  std::function<void()> then = std::move(wait->then);
  delete wait;
  then();
}

gboolean OnIdle(gpointer data) {
  auto* wait = static_cast<FirstFrameWait*>(data);
  wait->idle = 0;
  if (wait->drawn || wait->gone || !gtk_widget_get_visible(wait->toplevel)) Finish(wait);
  return G_SOURCE_REMOVE;
}

// The check waits for the loop: a frame drawn now is on screen once the
// frame clock's paint phase, which outranks idle work, has ended.
void CheckWhenIdle(FirstFrameWait* wait) {
  if (wait->idle == 0) wait->idle = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &OnIdle, wait, nullptr);
}

gboolean OnDrawn(GtkWidget*, cairo_t*, gpointer data) {
  auto* wait = static_cast<FirstFrameWait*>(data);
  wait->drawn = true;
  CheckWhenIdle(wait);
  return FALSE;
}

void OnHidden(GtkWidget*, gpointer data) { CheckWhenIdle(static_cast<FirstFrameWait*>(data)); }

void OnDestroyed(GtkWidget*, gpointer data) {
  auto* wait = static_cast<FirstFrameWait*>(data);
  wait->gone = true;
  CheckWhenIdle(wait);
}

// Whether the window's frame clock has gone through a frame: a shown window
// is drawn in its first one.
bool ShownAFrame(GtkWidget* toplevel) {
  GdkFrameClock* clock = gtk_widget_get_frame_clock(toplevel);
  return clock != nullptr && gdk_frame_clock_get_frame_counter(clock) > 0;
}

}  // namespace

void AfterFirstFrame(GtkWidget* widget, std::function<void()> then) {
  GtkWidget* toplevel = widget != nullptr ? gtk_widget_get_toplevel(widget) : nullptr;
  if (toplevel == nullptr || !gtk_widget_is_toplevel(toplevel) || ShownAFrame(toplevel)) {
    then();
    return;
  }
  auto* wait = new FirstFrameWait{};
  wait->toplevel = GTK_WIDGET(g_object_ref(toplevel));
  wait->then = std::move(then);
  wait->draw_handler = g_signal_connect_after(toplevel, "draw", G_CALLBACK(&OnDrawn), wait);
  wait->hide_handler = g_signal_connect(toplevel, "hide", G_CALLBACK(&OnHidden), wait);
  wait->destroy_handler = g_signal_connect(toplevel, "destroy", G_CALLBACK(&OnDestroyed), wait);
  CheckWhenIdle(wait);
}

}  // namespace korvel::webkit
