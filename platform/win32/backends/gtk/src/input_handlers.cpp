/*
 * Turns GTK events on a window's widgets into calls on the layer's events functions. The two
 * connect functions at the end attach the handlers. Each handler looks up the window twin for its
 * widget and gives up if there is none, and pointer handlers also convert root coordinates to
 * client ones. The return value steers GTK: TRUE stops further handling of an event, while the
 * handlers for configure, leave, state and focus return FALSE so that GTK's own processing still
 * runs. What must last between events lives in the display (last press, pointer window) or in the
 * twin (scroll remainder, show state).
 */
#include "input_handlers.h"

#include <windows.h>

#include <cmath>
#include <cstdlib>

#include "gtk_display.h"
#include "win32/display_events.h"
#include "win32/gtk_keys.h"

namespace win32::gtk {
namespace {

// True only when a twin was found. Since the twin comes from the display, a true Target also has a
// non-null display, so handlers test once and then use both.
struct Target {
  GtkDisplay* display = nullptr;
  WindowTwin* window = nullptr;
  explicit operator bool() const { return window != nullptr; }
};

// The lookup is made afresh for every event instead of handing the twin to the signal as user
// data, so no handler holds a pointer to a twin that may have gone. Both fields stay null when no
// display is installed; an unknown widget leaves only the window null.
Target TargetOf(GtkWidget* widget) {
  Target target;
  target.display = GtkDisplay::Current();
  if (target.display != nullptr) target.window = target.display->FindByWidget(widget);
  return target;
}

// Client coordinates from root coordinates: right whichever of the area's
// GDK windows (or a descendant's) the event came through.
POINT ClientPoint(const WindowTwin& window, double x_root, double y_root) {
  gint x = 0;
  gint y = 0;
  // Without a bin window (the layout is not realized yet) the origin stays 0,0 and the result
  // equals the root position.
  if (GdkWindow* bin = gtk_layout_get_bin_window(GTK_LAYOUT(window.area))) gdk_window_get_origin(bin, &x, &y);
  // Floor, not a plain cast, because root coordinates can be negative on a monitor left of or
  // above the origin: -0.5 must become -1, where a cast gives 0. With the bin window at x 300, a
  // root x of 350.7 gives 350 - 300 = 50.
  return POINT{static_cast<LONG>(std::floor(x_root)) - x, static_cast<LONG>(std::floor(y_root)) - y};
}

// For other buttons it returns false and leaves *out unset, so callers must test the result before
// they read the button.
bool ButtonOf(guint button, MouseButton* out) {
  switch (button) {
    case GDK_BUTTON_PRIMARY: *out = MouseButton::Left; return true;
    case GDK_BUTTON_MIDDLE: *out = MouseButton::Middle; return true;
    case GDK_BUTTON_SECONDARY: *out = MouseButton::Right; return true;
    default: return false;
  }
}

// The second press of a double click, judged by the desktop's settings. A
// third press starts counting again, as Windows does.
bool IsSecondClick(GtkDisplay::LastPress& last, HWND hwnd, const GdkEventButton& event) {
  gint time_limit = 400;
  gint distance = 5;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &time_limit, "gtk-double-click-distance",
               &distance, nullptr);
  // With a limit of 400 ms, presses on one spot at 1000, 1300, 1500 and 1700 give single, double,
  // single, double: the third fails because was_double is set, and that failure clears it for the
  // fourth. The times are unsigned 32-bit values, so the difference stays right when the server's
  // clock wraps round.
  const bool second = !last.was_double && last.hwnd == hwnd && last.button == event.button &&
                      event.time - last.time <= static_cast<guint32>(time_limit) &&
                      std::abs(event.x_root - last.x_root) <= distance &&
                      std::abs(event.y_root - last.y_root) <= distance;
  // The press is stored whatever the verdict, as the next one is measured against it. This must
  // follow the comparison, which needs the old values.
  last.hwnd = hwnd;
  last.button = event.button;
  last.time = event.time;
  last.x_root = event.x_root;
  last.y_root = event.y_root;
  last.was_double = second;
  return second;
}

gboolean OnButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer) {
  Target target = TargetOf(widget);
  if (!target) return FALSE;
  // GTK's own double- and triple-press events repeat presses we had already.
  if (event->type != GDK_BUTTON_PRESS) return TRUE;
  MouseButton button;
  if (!ButtonOf(event->button, &button)) return FALSE;
  const HWND hwnd = target.window->hwnd;
  const POINT client = ClientPoint(*target.window, event->x_root, event->y_root);
  const Modifiers held = ModifiersOf(event->state);
  // Set before the event is reported, because CursorShapeChanged applies a new cursor to the
  // window recorded here.
  target.display->set_pointer_window(hwnd);
  if (IsSecondClick(target.display->last_press(), hwnd, *event)) {
    events::DoubleClicked(hwnd, client, button, held);
  } else {
    events::ButtonPressed(hwnd, client, button, held);
  }
  return TRUE;
}

gboolean OnButtonRelease(GtkWidget* widget, GdkEventButton* event, gpointer) {
  Target target = TargetOf(widget);
  MouseButton button;
  // Target is tested first, so an event without a twin never reaches the conversion. The last
  // press is left alone: double clicks are measured from press to press.
  if (!target || !ButtonOf(event->button, &button)) return FALSE;
  events::ButtonReleased(target.window->hwnd, ClientPoint(*target.window, event->x_root, event->y_root), button,
                         ModifiersOf(event->state));
  return TRUE;
}

gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer) {
  Target target = TargetOf(widget);
  if (!target) return FALSE;
  target.display->set_pointer_window(target.window->hwnd);
  events::PointerMoved(target.window->hwnd, ClientPoint(*target.window, event->x_root, event->y_root),
                       ModifiersOf(event->state));
  return TRUE;
}

gboolean OnScroll(GtkWidget* widget, GdkEventScroll* event, gpointer) {
  Target target = TargetOf(widget);
  if (!target) return FALSE;
  int delta = 0;
  switch (event->direction) {
    case GDK_SCROLL_UP: delta = WHEEL_DELTA; break;
    case GDK_SCROLL_DOWN: delta = -WHEEL_DELTA; break;
    case GDK_SCROLL_SMOOTH: {
      // Fine-grained devices add up to whole notches.
      double& pending = target.window->scroll_pending;
      // GDK counts downward scrolling as positive and Windows counts upward as positive, hence the
      // subtraction. Three events of 0.4 take pending to -0.4, -0.8 and -1.2; the third sends one
      // notch of -WHEEL_DELTA and keeps -0.2. One event of -2.5 sends two notches in a single
      // report and keeps 0.5.
      pending -= event->delta_y;
      while (pending >= 1.0) {
        delta += WHEEL_DELTA;
        pending -= 1.0;
      }
      while (pending <= -1.0) {
        delta -= WHEEL_DELTA;
        pending += 1.0;
      }
      break;
    }
    // Horizontal scrolling is swallowed without a report.
    default: return TRUE;
  }
  if (delta == 0) return TRUE;
  events::WheelTurned(target.window->hwnd, ClientPoint(*target.window, event->x_root, event->y_root), delta,
                      ModifiersOf(event->state));
  return TRUE;
}

gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer) {
  Target target = TargetOf(widget);
  // A GtkLayout has an outer window and a bin window that holds the content; only drawing meant
  // for the bin window is the client area.
  if (!target || !gtk_cairo_should_draw_window(cr, gtk_layout_get_bin_window(GTK_LAYOUT(widget)))) return FALSE;
  GdkRectangle area;
  // False means the clip is empty, so there is nothing to paint.
  if (!gdk_cairo_get_clip_rectangle(cr, &area)) return FALSE;
  target.display->Draw(*target.window, cr, RECT{area.x, area.y, area.x + area.width, area.y + area.height});
  return FALSE;  // The child windows draw over it.
}

gboolean OnDelete(GtkWidget* widget, GdkEvent*, gpointer) {
  Target target = TargetOf(widget);
  if (target) {
    events::CloseRequested(target.window->hwnd);
  }
  return TRUE;  // The window decides; GTK destroys nothing itself.
}

gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer) {
  Target target = TargetOf(widget);
  if (!target) return FALSE;
  gint x = event->x;
  gint y = event->y;
  // The event's position may be relative to a window manager's frame, so the origin on the screen
  // replaces it whenever the GdkWindow exists. ConfigureReceived thus gets a screen rectangle, the
  // form in which the twin keeps its own.
  if (GdkWindow* window = gtk_widget_get_window(widget)) gdk_window_get_origin(window, &x, &y);
  target.display->ConfigureReceived(*target.window, RECT{x, y, x + event->width, y + event->height});
  return FALSE;
}

gboolean OnLeave(GtkWidget* widget, GdkEventCrossing* event, gpointer) {
  Target target = TargetOf(widget);
  // Into one of its own child windows is no leave; out of the window is.
  if (!target || event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
  events::PointerLeft(target.window->hwnd);
  return FALSE;
}

// The desktop minimised, maximised or restored the window on its own (its
// taskbar entry); the window's own requests come back here as echoes.
gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer) {
  Target target = TargetOf(widget);
  constexpr auto kStates = static_cast<GdkWindowState>(GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED);
  // Other state bits, such as focus or tiling, change often and are ignored, as is any change
  // while the layer holds the window hidden.
  if (!target || (event->changed_mask & kStates) == 0 || target.window->state == ShowState::Hidden) return FALSE;
  // Minimized is tested first because a maximized window that gets minimised carries both bits.
  // When it comes back only the maximized bit is left, and it is reported as Maximized, not
  // Normal.
  const ShowState state = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0   ? ShowState::Minimized
                          : (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0 ? ShowState::Maximized
                                                                                        : ShowState::Normal;
  if (state == target.window->state) return FALSE;
  events::ShowStateChanged(target.window->hwnd, state);
  return FALSE;
}

gboolean OnFocus(GtkWidget* widget, GdkEventFocus* event, gpointer) {
  Target target = TargetOf(widget);
  if (!target) return FALSE;
  // Serves both focus signals; the event's own flag tells gaining from losing.
  events::Activated(target.window->hwnd, event->in != 0);
  return FALSE;
}

gboolean OnKey(GtkWidget* widget, GdkEventKey* event, gpointer) {
  Target target = TargetOf(widget);
  if (!target) return FALSE;
  // Keys meant for a native child that takes the focus (a web view) stay with it.
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
  // A focus widget that has a twin is one of the layer's own, so its keys are reported here.
  // Returning FALSE for any other lets GTK deliver the key to that widget.
  if (focus != nullptr && target.display->FindByWidget(focus) == nullptr) return FALSE;
  const int vk = VirtualKeyOf(*event);
  // A key without a virtual key code is left to GTK; a reported one is stopped below, so GTK's own
  // shortcuts and focus movement do not act on it as well.
  if (vk == 0) return FALSE;
  const Modifiers held = ModifiersOf(event->state);
  if (event->type == GDK_KEY_PRESS) {
    events::KeyPressed(nullptr, vk, CharacterOf(*event), held);
  } else {
    events::KeyReleased(nullptr, vk, held);
  }
  return TRUE;
}

}  // namespace

void ConnectAreaSignals(GtkWidget* area) {
  // GDK delivers only the kinds of input event a widget asks for, so a new input handler may need
  // its mask added here. Drawing needs none.
  gtk_widget_add_events(area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                  GDK_SCROLL_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
  g_signal_connect(area, "button-press-event", G_CALLBACK(OnButtonPress), nullptr);
  g_signal_connect(area, "button-release-event", G_CALLBACK(OnButtonRelease), nullptr);
  g_signal_connect(area, "motion-notify-event", G_CALLBACK(OnMotion), nullptr);
  g_signal_connect(area, "scroll-event", G_CALLBACK(OnScroll), nullptr);
  g_signal_connect(area, "draw", G_CALLBACK(OnDraw), nullptr);
}

void ConnectTopLevelSignals(GtkWidget* toplevel) {
  gtk_widget_add_events(toplevel, GDK_STRUCTURE_MASK | GDK_FOCUS_CHANGE_MASK | GDK_KEY_PRESS_MASK |
                                      GDK_KEY_RELEASE_MASK | GDK_LEAVE_NOTIFY_MASK);
  // G_CALLBACK removes type checking, so each handler's parameters must match its signal by hand.
  // OnFocus and OnKey each serve two signals and tell them apart by the event's contents.
  g_signal_connect(toplevel, "leave-notify-event", G_CALLBACK(OnLeave), nullptr);
  g_signal_connect(toplevel, "window-state-event", G_CALLBACK(OnWindowState), nullptr);
  g_signal_connect(toplevel, "delete-event", G_CALLBACK(OnDelete), nullptr);
  g_signal_connect(toplevel, "configure-event", G_CALLBACK(OnConfigure), nullptr);
  g_signal_connect(toplevel, "focus-in-event", G_CALLBACK(OnFocus), nullptr);
  g_signal_connect(toplevel, "focus-out-event", G_CALLBACK(OnFocus), nullptr);
  g_signal_connect(toplevel, "key-press-event", G_CALLBACK(OnKey), nullptr);
  g_signal_connect(toplevel, "key-release-event", G_CALLBACK(OnKey), nullptr);
}

}  // namespace win32::gtk
