#include "wheel_zoom.h"

#include <cmath>

#include "client_handlers.h"
#include "input_state.h"
#include "windows.h"

namespace korvel::webkit {
namespace {

// Whole notches turned by `event` (up is positive); a fine-grained wheel adds
// up until it makes a notch.
int NotchesOf(const GdkEventScroll& event, InputState& state) {
  switch (event.direction) {
    case GDK_SCROLL_UP: return 1;
    case GDK_SCROLL_DOWN: return -1;
    case GDK_SCROLL_SMOOTH: {
      double& pending = state.pending_zoom_notches;
      pending -= event.delta_y;
      const double whole = std::trunc(pending);
      pending -= whole;
      return static_cast<int>(whole);
    }
    default: return 0;
  }
}

gboolean OnScroll(GtkWidget* widget, GdkEventScroll* event, gpointer data) {
  // Only Ctrl: with Shift or Alt too the wheel means something else to the page.
  constexpr guint kModifiers = GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK;
  if ((event->state & kModifiers) != GDK_CONTROL_MASK) return FALSE;
  WebKitBrowser* browser = Of(data);
  if (!browser->IsAlive()) return TRUE;
  int notches = NotchesOf(*event, InputStateOf(WEBKIT_WEB_VIEW(widget)));
  const HWND window = browser->window();
  WPARAM keys = MK_CONTROL;
  if ((event->state & GDK_BUTTON1_MASK) != 0) keys |= MK_LBUTTON;
  if ((event->state & GDK_BUTTON2_MASK) != 0) keys |= MK_MBUTTON;
  if ((event->state & GDK_BUTTON3_MASK) != 0) keys |= MK_RBUTTON;
  const LPARAM point = MAKELPARAM(static_cast<short>(event->x_root), static_cast<short>(event->y_root));
  // One message per notch: each is one step for whoever zooms.
  for (; notches != 0 && window != nullptr && ::IsWindow(window); notches += notches > 0 ? -1 : 1) {
    const short delta = notches > 0 ? WHEEL_DELTA : -WHEEL_DELTA;
    ::SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(delta)), point);
  }
  return TRUE;
}

// WebKit's zoom also changes without the browser (the page's own settings,
// other code on the view): the level then follows it. Its own changes come
// back here a hair off the level that was set, which stays.
void OnZoomChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
  WebKitBrowser* browser = Of(data);
  const double level = ZoomLevelOfFactor(webkit_web_view_get_zoom_level(view));
  if (std::abs(level - browser->GetZoomLevel()) > 1e-6) browser->SetCachedZoomLevel(level);
}

}  // namespace

double ZoomLevelOfFactor(double factor) {
  if (!(factor > 0.0)) return 0.0;
  return std::log(factor) / std::log(1.2);
}

void ConnectWheelZoomSignals(const CefRefPtr<WebKitBrowser>& browser) {
  GtkWidget* view = GTK_WIDGET(browser->view());
  gtk_widget_add_events(view, GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
  g_signal_connect(view, "scroll-event", G_CALLBACK(&OnScroll), browser.get());
  g_signal_connect(view, "notify::zoom-level", G_CALLBACK(&OnZoomChanged), browser.get());
}

}  // namespace korvel::webkit
