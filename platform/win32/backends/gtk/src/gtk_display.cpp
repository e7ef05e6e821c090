/*
 * Mirrors the layer's windows as GTK widgets, one WindowTwin per HWND: each twin with widgets has
 * a drawing area, and top-level ones a GtkWindow around it. Calls such as WindowMoved and
 * WindowShown carry changes from the layer to GTK, while ConfigureReceived carries the desktop's
 * changes back. Painting starts from GTK: Draw lends its cairo context to the twin and sends
 * WM_PAINT, and OpenPaintSurface hands that context out until ClosePaintSurface. Windows made off
 * the GTK thread have twins without widgets, so most methods check for a null area or toplevel.
 */
#include "gtk_display.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "input_handlers.h"
#include "start_theme.h"
#include "tray/icon_images.h"
#include "win32/debug_output.h"
#include "win32/display_events.h"
#include "win32/gtk_display.h"
#include "win32/utf.h"

namespace win32 {

std::unique_ptr<DisplayBackend> OpenGtkDisplay(std::string* why) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    if (why != nullptr) *why = "no display is set (DISPLAY is empty)";
    return nullptr;
  }
  // The layer speaks X11 window semantics; Wayland sessions run us through XWayland.
  gdk_set_allowed_backends("x11");
  gtk::BeginWithEmptyTheme();
  // Unlike gtk_init, this returns on failure instead of ending the program. EndThemeStart is
  // called with either outcome, so the theme setup begun above is closed before the error return.
  const bool ready = gtk_init_check(nullptr, nullptr);
  gtk::EndThemeStart(ready);
  if (!ready) {
    if (why != nullptr) *why = std::string("cannot open display ") + name;
    return nullptr;
  }
  return std::make_unique<gtk::GtkDisplay>();
}

}  // namespace win32

namespace win32::gtk {
namespace {

// Not an owner: the constructor sets it and the destructor clears it. GTK callbacks that carry no
// user data reach the display through it.
GtkDisplay* g_current = nullptr;

constexpr std::size_t kRememberedRequests = 8;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A rectangle with swapped edges counts as empty: left 50 and right 40 give 0, not -10.
int Width(const RECT& rect) { return std::max<int>(0, rect.right - rect.left); }
int Height(const RECT& rect) { return std::max<int>(0, rect.bottom - rect.top); }

void OnMonitorsChanged(GdkDisplay*, GdkMonitor*, gpointer) {
  // The null check covers a monitor change that arrives when no display object exists.
  if (GtkDisplay* display = GtkDisplay::Current()) display->RefreshMonitors();
}

}  // namespace

std::string Utf8(const std::wstring& text) { return utf::WideToUtf8Lenient(text); }

GtkDisplay* GtkDisplay::Current() { return g_current; }

// gtk_thread_ starts as the constructing thread. g_current is set before the signals are
// connected, so their handler finds this object.
GtkDisplay::GtkDisplay()
    : gtk_thread_(std::this_thread::get_id()), tray_bus_(std::make_shared<PreparedSessionBus>()) {
  g_current = this;
  RefreshMonitors();
  GdkDisplay* display = gdk_display_get_default();
  g_signal_connect(display, "monitor-added", G_CALLBACK(OnMonitorsChanged), nullptr);
  g_signal_connect(display, "monitor-removed", G_CALLBACK(OnMonitorsChanged), nullptr);
}

// Each twin holds its own references to its widgets. Destroying a top-level also destroys the
// areas nested in it, but their memory stays valid until their own twin lets go, so the order of
// the map does not matter. g_current is cleared last, so callbacks set off by the destruction
// still find the display.
GtkDisplay::~GtkDisplay() {
  tray_.reset();
  for (auto& [hwnd, window] : windows_) {
    if (window->toplevel != nullptr) gtk_widget_destroy(window->toplevel);
    if (window->area != nullptr) g_object_unref(window->area);
    if (window->toplevel != nullptr) g_object_unref(window->toplevel);
  }
  windows_.clear();
  if (cursor_ != nullptr) g_object_unref(cursor_);
  g_current = nullptr;
}

WindowTwin* GtkDisplay::Find(HWND hwnd) {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second.get();
}

// Goes from the widget to the HWND and then through the map instead of keeping a twin pointer on
// the widget. A widget whose window has left the map therefore gives null, not a stale pointer.
WindowTwin* GtkDisplay::FindByWidget(GtkWidget* widget) {
  const auto hwnd = static_cast<HWND>(g_object_get_data(G_OBJECT(widget), kHwndData));
  return hwnd == nullptr ? nullptr : Find(hwnd);
}

// Records a twin even when no widget can be made, so later calls find the window and can keep its
// rectangle current. Those cases also return true: the window exists for the layer, though not on
// the screen.
bool GtkDisplay::WindowCreated(const WindowDescription& description) {
  auto window = std::make_unique<WindowTwin>();
  window->hwnd = description.hwnd;
  window->parent = description.parent;
  window->rect = description.rect;
  // GTK belongs to one thread; a window made on another keeps no twin and
  // stays off the screen.
  if (!OnGtkThread()) {
    windows_.emplace(description.hwnd, std::move(window));
    return true;
  }
  WindowTwin* parent = description.parent != nullptr ? Find(description.parent) : nullptr;
  // A child can be placed only inside its parent's area. Without one it gets no widgets either,
  // and the same then holds for its own children.
  if (description.parent != nullptr && (parent == nullptr || parent->area == nullptr)) {
    windows_.emplace(description.hwnd, std::move(window));
    return true;
  }

  window->area = gtk_layout_new(nullptr, nullptr);
  // A new widget has a floating reference. Sinking it makes this twin an owner, so the area
  // survives removal from its container; WindowDestroyed or the destructor releases it.
  g_object_ref_sink(window->area);
  g_object_set_data(G_OBJECT(window->area), kHwndData, description.hwnd);
  ConnectAreaSignals(window->area);

  if (parent != nullptr) {
    // Rectangles are in screen coordinates, while the layout wants an offset inside the parent. A
    // child at 130, 90 in a parent whose client area starts at 100, 50 goes to 30, 40. The child
    // stays hidden until WindowShown.
    POINT origin{description.rect.left, description.rect.top};
    ::ScreenToClient(description.parent, &origin);
    gtk_layout_put(GTK_LAYOUT(parent->area), window->area, origin.x, origin.y);
    gtk_widget_set_size_request(window->area, Width(description.rect), Height(description.rect));
  } else {
    window->toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_object_ref_sink(window->toplevel);
    g_object_set_data(G_OBJECT(window->toplevel), kHwndData, description.hwnd);
    GtkWindow* top = GTK_WINDOW(window->toplevel);
    // Static gravity: a position names the client area's corner, as the
    // layer's rectangles do, whatever frame the window manager adds.
    gtk_window_set_gravity(top, GDK_GRAVITY_STATIC);
    // WS_CAPTION covers two bits, and both must be set; a mere border does not bring a title bar.
    gtk_window_set_decorated(top, (description.style & WS_CAPTION) == WS_CAPTION);
    // A popup is resizable only with a thick frame; other top-level windows are resizable with or
    // without one.
    gtk_window_set_resizable(top, (description.style & WS_THICKFRAME) != 0 || (description.style & WS_POPUP) == 0);
    if ((description.ex_style & WS_EX_TOOLWINDOW) != 0) {
      gtk_window_set_skip_taskbar_hint(top, TRUE);
      gtk_window_set_type_hint(top, GDK_WINDOW_TYPE_HINT_UTILITY);
    }
    if (description.owner != nullptr) {
      // The owner may be a child window, which has no GtkWindow, so its root is looked up. If that
      // has none either, the window stays without a transient parent.
      if (WindowTwin* owner = Find(::GetAncestor(description.owner, GA_ROOT)); owner && owner->toplevel) {
        gtk_window_set_transient_for(top, GTK_WINDOW(owner->toplevel));
      }
    }
    gtk_window_set_title(top, Utf8(description.title).c_str());
    gtk_window_set_default_size(top, std::max(1, Width(description.rect)), std::max(1, Height(description.rect)));
    gtk_window_move(top, description.rect.left, description.rect.top);
    gtk_container_add(GTK_CONTAINER(window->toplevel), window->area);
    // The area is shown now, the top-level not before WindowShown, so the content appears together
    // with its window.
    gtk_widget_show(window->area);
    ConnectTopLevelSignals(window->toplevel);
  }
  windows_.emplace(description.hwnd, std::move(window));
  return true;
}

// The twin leaves the map before its widgets are destroyed, so signals raised by the destruction
// no longer find it. The local pointer keeps it alive until the references are released.
void GtkDisplay::WindowDestroyed(HWND hwnd) {
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return;
  std::unique_ptr<WindowTwin> window = std::move(it->second);
  windows_.erase(it);
  // Both records could otherwise name a window that is gone, and a later drag or pointer event
  // would use them.
  if (pointer_window_ == hwnd) pointer_window_ = nullptr;
  if (last_press_.hwnd == hwnd) last_press_ = LastPress{};
  if (window->toplevel != nullptr) {
    gtk_widget_destroy(window->toplevel);
  } else if (window->area != nullptr) {
    gtk_widget_destroy(window->area);
  }
  if (window->area != nullptr) g_object_unref(window->area);
  if (window->toplevel != nullptr) g_object_unref(window->toplevel);
}

// For a child, any state but Hidden just means visible. For a top-level, the new state is stored
// first and the old one decides what has to be undone.
void GtkDisplay::WindowShown(HWND hwnd, ShowState state) {
  WindowTwin* window = Find(hwnd);
  if (window == nullptr || window->area == nullptr) return;
  const ShowState before = window->state;
  window->state = state;
  if (window->toplevel == nullptr) {
    gtk_widget_set_visible(window->area, state != ShowState::Hidden);
    return;
  }
  GtkWindow* top = GTK_WINDOW(window->toplevel);
  switch (state) {
    case ShowState::Hidden:
      gtk_widget_hide(window->toplevel);
      // Hidden under the pointer: what it hovered is left.
      events::PointerLeft(hwnd);
      return;
    // Requested before the show below, so a window not yet on the screen comes up minimised.
    case ShowState::Minimized: gtk_window_iconify(top); break;
    // Maximising alone does not bring back a minimised window, so it is restored first.
    case ShowState::Maximized: gtk_window_deiconify(top); gtk_window_maximize(top); break;
    case ShowState::Normal:
      if (before == ShowState::Minimized) gtk_window_deiconify(top);
      if (before == ShowState::Maximized) gtk_window_unmaximize(top);
      break;
  }
  gtk_widget_show(window->toplevel);
}

void GtkDisplay::WindowMoved(HWND hwnd, const RECT& rect) {
  WindowTwin* window = Find(hwnd);
  if (window == nullptr || window->area == nullptr) {
    if (window != nullptr) window->rect = rect;
    return;
  }
  if (window->toplevel == nullptr) {
    PlaceChild(*window, rect);
    return;
  }
  // Also stops an echo: ConfigureReceived stores the desktop's rectangle before reporting it, so a
  // layer that answers with the same rectangle causes no new request to GTK.
  if (SameRect(window->rect, rect)) return;
  window->rect = rect;
  // Kept so that ConfigureReceived can recognise late answers. A ninth entry pushes out the
  // oldest.
  window->requested.push_back(rect);
  if (window->requested.size() > kRememberedRequests) window->requested.pop_front();
  GtkWindow* top = GTK_WINDOW(window->toplevel);
  gtk_window_move(top, rect.left, rect.top);
  // GTK accepts no size below 1 here, while the layer may ask for an empty window.
  gtk_window_resize(top, std::max(1, Width(rect)), std::max(1, Height(rect)));
}

// Keeps the rectangle even when the parent has no area. The offset is worked out from the parent's
// present position on the screen, so the same rectangle can lead to a different offset after the
// parent has moved.
void GtkDisplay::PlaceChild(WindowTwin& window, const RECT& rect) {
  window.rect = rect;
  WindowTwin* parent = Find(window.parent);
  if (parent == nullptr || parent->area == nullptr) return;
  POINT origin{rect.left, rect.top};
  ::ScreenToClient(window.parent, &origin);
  gtk_layout_move(GTK_LAYOUT(parent->area), window.area, origin.x, origin.y);
  gtk_widget_set_size_request(window.area, Width(rect), Height(rect));
}

// Separates GTK's answers to our own requests from changes made by the user or window manager.
// After requests A, B and C, rect is C; an answer with B drops A and B and is not reported, and
// the answer with C clears the rest. An unknown rectangle D clears the list and is reported to the
// layer.
void GtkDisplay::ConfigureReceived(WindowTwin& window, const RECT& rect) {
  if (SameRect(window.rect, rect)) {
    window.requested.clear();
    return;
  }
  for (auto it = window.requested.begin(); it != window.requested.end(); ++it) {
    if (SameRect(*it, rect)) {
      // GTK catching up with a rectangle the layer asked for earlier.
      window.requested.erase(window.requested.begin(), it + 1);
      return;
    }
  }
  window.requested.clear();
  // Stored before the event goes out, so a WindowMoved made in response compares against the new
  // rectangle.
  window.rect = rect;
  events::Configured(window.hwnd, rect);
}

void GtkDisplay::WindowRetitled(HWND hwnd, const std::wstring& title) {
  WindowTwin* window = Find(hwnd);
  if (window != nullptr && window->toplevel != nullptr) {
    gtk_window_set_title(GTK_WINDOW(window->toplevel), Utf8(title).c_str());
  }
}

void GtkDisplay::WindowIconSet(HWND hwnd, int which, HICON icon) {
  WindowTwin* window = Find(hwnd);
  if (window == nullptr || window->toplevel == nullptr) return;
  // Every size the icon file holds: the desktop picks what fits each place.
  const std::vector<PixbufPtr> pictures = IconPictures(icon);
  GList* list = nullptr;
  for (const PixbufPtr& picture : pictures) list = g_list_append(list, picture.get());
  gtk_window_set_icon_list(GTK_WINDOW(window->toplevel), list);
  // Frees the list nodes alone. The pictures belong to the vector, and GTK takes its own
  // references to those it keeps. An empty list makes GTK fall back to its default icon.
  g_list_free(list);
}

void GtkDisplay::ForegroundChanged(HWND hwnd) {
  WindowTwin* window = hwnd != nullptr ? Find(hwnd) : nullptr;
  // Presenting a hidden window would also show it, so hidden ones are left alone.
  if (window == nullptr || window->toplevel == nullptr || !gtk_widget_get_visible(window->toplevel)) return;
  if (gtk_window_is_active(GTK_WINDOW(window->toplevel))) return;
  // Window managers may refuse focus to a request that looks older than the user's last action, so
  // a server time goes with it.
  gtk_window_present_with_time(GTK_WINDOW(window->toplevel), ServerTime(window->toplevel));
}

void GtkDisplay::WindowStyleChanged(HWND hwnd, DWORD style, DWORD ex_style) {
  WindowTwin* window = Find(hwnd);
  if (window == nullptr || window->toplevel == nullptr) return;
  gtk_window_set_decorated(GTK_WINDOW(window->toplevel), (style & WS_CAPTION) == WS_CAPTION);
}

// Hands the drag to the window manager, which needs the button, root position and time of the
// press that began it; without a recorded press nothing happens. HTCAPTION moves the window, and
// an edge or corner code such as HTBOTTOMRIGHT resizes it from that side. Other codes are ignored.
void GtkDisplay::BeginSystemDrag(HWND hwnd, int hit) {
  WindowTwin* window = Find(hwnd);
  if (window == nullptr || window->toplevel == nullptr || last_press_.button == 0) return;
  GtkWindow* top = GTK_WINDOW(window->toplevel);
  const int x = static_cast<int>(last_press_.x_root);
  const int y = static_cast<int>(last_press_.y_root);
  if (hit == HTCAPTION) {
    gtk_window_begin_move_drag(top, static_cast<gint>(last_press_.button), x, y, last_press_.time);
    return;
  }
  GdkWindowEdge edge;
  switch (hit) {
    case HTLEFT: edge = GDK_WINDOW_EDGE_WEST; break;
    case HTRIGHT: edge = GDK_WINDOW_EDGE_EAST; break;
    case HTTOP: edge = GDK_WINDOW_EDGE_NORTH; break;
    case HTTOPLEFT: edge = GDK_WINDOW_EDGE_NORTH_WEST; break;
    case HTTOPRIGHT: edge = GDK_WINDOW_EDGE_NORTH_EAST; break;
    case HTBOTTOM: edge = GDK_WINDOW_EDGE_SOUTH; break;
    case HTBOTTOMLEFT: edge = GDK_WINDOW_EDGE_SOUTH_WEST; break;
    case HTBOTTOMRIGHT: edge = GDK_WINDOW_EDGE_SOUTH_EAST; break;
    default: return;
  }
  gtk_window_begin_resize_drag(top, edge, static_cast<gint>(last_press_.button), x, y, last_press_.time);
}

// The tray is created with the first icon, and a failed creation is tried again with the next one.
// Modifying or removing an icon does not create it.
bool GtkDisplay::TrayIconAdded(const TrayIcon& icon) {
  if (!tray_) {
    TrayOptions options;
    // The callback holds its own share of the bus object, so it does not depend on this display
    // staying alive.
    options.connect_bus = [bus = tray_bus_] { return bus->Take(); };
    tray_ = CreateTrayArea(std::move(options));
  }
  return tray_ != nullptr && tray_->Add(icon);
}

bool GtkDisplay::TrayIconModified(const TrayIcon& icon) { return tray_ != nullptr && tray_->Modify(icon); }

bool GtkDisplay::TrayIconRemoved(HWND hwnd, UINT id) { return tray_ != nullptr && tray_->Remove(hwnd, id); }

// True means the icon has a host. Its place may still be unknown, in which case where stays empty.
bool GtkDisplay::TrayIconShown(HWND hwnd, UINT id, RECT& where) const {
  where = RECT{};
  if (tray_ == nullptr || tray_->HostOf(hwnd, id) == TrayHost::Nowhere) return false;
  if (const std::optional<RECT> rect = tray_->ScreenRectOf(hwnd, id)) where = *rect;
  return true;
}

// Answers with the drawing area, not the top-level around it; null for an unknown window or one
// without widgets.
void* GtkDisplay::NativeWindow(HWND hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second->area;
}

void GtkDisplay::Draw(WindowTwin& window, cairo_t* cr, const RECT& clip) {
  // What the window does not paint shows white, as before its first paint.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // Copied because the paint may destroy the twin, after which the reference must not be read.
  const HWND hwnd = window.hwnd;
  window.drawing = cr;
  window.drawing_clip = clip;
  ::InvalidateRect(hwnd, &clip, FALSE);
  // This window only: a child is painted when GTK draws the child.
  ::SendMessageW(hwnd, WM_PAINT, 0, 0);
  // The paint may have destroyed the window.
  if (WindowTwin* still = Find(hwnd); still == &window) window.drawing = nullptr;
  UseDesktopThemeAfterFrame();
}

// Gives out a surface only while Draw is running for this window. Null tells the caller that
// nothing can be drawn now; for a paint outside Draw, the redraw has been queued instead.
void* GtkDisplay::OpenPaintSurface(HWND hwnd, const RECT& update) {
  WindowTwin* window = Find(hwnd);
  if (window == nullptr || window->area == nullptr || !OnGtkThread()) return nullptr;
  if (window->drawing == nullptr) {
    // A paint from the queue: GTK draws the area in its next frame, and the
    // window paints it then.
    gtk_widget_queue_draw_area(window->area, update.left, update.top, Width(update), Height(update));
    return nullptr;
  }
  RECT inside{};
  // The two are equal only if the update lies fully inside the clip. With a clip of 0, 0, 100, 100
  // and an update of 50, 50, 150, 80 the overlap ends at x 100, so the update is queued again
  // while the visible part is still drawn now.
  if (!::IntersectRect(&inside, &update, &window->drawing_clip) || !::EqualRect(&inside, &update)) {
    // Invalid beyond what GTK redraws now: that part is drawn in a later frame.
    gtk_widget_queue_draw_area(window->area, update.left, update.top, Width(update), Height(update));
  }
  cairo_t* cr = window->drawing;
  // Saved so that the clip set here ends with this surface; ClosePaintSurface makes the matching
  // restore.
  cairo_save(cr);
  cairo_rectangle(cr, update.left, update.top, Width(update), Height(update));
  cairo_clip(cr);
  open_surfaces_[cr] = update;
  return cr;
}

void GtkDisplay::ClosePaintSurface(HWND hwnd, void* surface) {
  if (surface == nullptr) return;
  // The map guards the balance of save and restore: a surface not open here, or already closed, is
  // ignored and does not restore a state that belongs to GTK.
  auto it = open_surfaces_.find(surface);
  if (it == open_surfaces_.end()) return;
  open_surfaces_.erase(it);
  cairo_restore(static_cast<cairo_t*>(surface));
}

}  // namespace win32::gtk
