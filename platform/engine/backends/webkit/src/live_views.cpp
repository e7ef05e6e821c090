/*
 * Counts a view up when told of it and down through a GLib weak reference, which does not keep it
 * alive.
 */
#include "live_views.h"

#include <atomic>

#include "korvel/webkit/backend.h"

namespace korvel::webkit {
namespace {

std::atomic<int> g_live_views{0};

void ViewFinalized(gpointer, GObject*) { --g_live_views; }

}  // namespace

void CountWebView(WebKitWebView* view) {
  ++g_live_views;
  g_object_weak_ref(G_OBJECT(view), &ViewFinalized, nullptr);
}

int LiveWebViews() { return g_live_views.load(); }

}  // namespace korvel::webkit
