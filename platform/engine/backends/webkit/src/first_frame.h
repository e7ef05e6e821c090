// Waiting for a window's first frame: a page's view is costly to make (the
// engine's start in this process, the view's own set-up), and a window shows
// sooner when its view is made after it painted once.
#pragma once

#include <gtk/gtk.h>

#include <functional>

namespace korvel::webkit {

// Runs `then` once the top-level window holding `widget` has painted its
// first frame: at once when that window has already painted; otherwise from
// the loop, after the first frame has been drawn, or as soon as the loop is
// idle while the window is hidden (a window never shown must not keep its
// page waiting). Also runs it when the window goes away before painting,
// so that whatever waits is always let go. UI thread.
void AfterFirstFrame(GtkWidget* widget, std::function<void()> then);

}  // namespace korvel::webkit
