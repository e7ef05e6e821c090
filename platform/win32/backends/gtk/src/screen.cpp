// Monitors, the pointer's position and its shape.
#include <windows.h>

#include <string>

#include "gtk_display.h"
#include "win32/resources.h"

namespace win32::gtk {
namespace {

// Right and bottom are exclusive, as Windows expects: a 1920x1080 monitor at x 1920 becomes {1920,
// 0, 3840, 1080}.
RECT RectOf(const GdkRectangle& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

// Null when the display has no seat; callers must check.
GdkDevice* Pointer() {
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  return seat == nullptr ? nullptr : gdk_seat_get_pointer(seat);
}

// The desktop's name for each system cursor the layer can load.
const char* CursorName(int system_id) {
  // The results are CSS cursor names, the form gdk_cursor_new_from_name takes.
  switch (system_id) {
    case 32513: return "text";          // IDC_IBEAM
    case 32514: return "wait";          // IDC_WAIT
    case 32515: return "crosshair";     // IDC_CROSS
    case 32516: return "default";       // IDC_UPARROW
    case 32642: return "nwse-resize";   // IDC_SIZENWSE
    case 32643: return "nesw-resize";   // IDC_SIZENESW
    case 32644: return "ew-resize";     // IDC_SIZEWE
    case 32645: return "ns-resize";     // IDC_SIZENS
    case 32640:                         // IDC_SIZE
    case 32646: return "move";          // IDC_SIZEALL
    case 32648: return "not-allowed";   // IDC_NO
    case 32649: return "pointer";       // IDC_HAND
    case 32650: return "progress";      // IDC_APPSTARTING
    case 32651: return "help";          // IDC_HELP
    default: return "default";          // IDC_ARROW and anything else
  }
}

}  // namespace

// Builds the new list in a local and takes the lock only to swap it in, so other threads see the
// whole old list or the whole new one. Without a display the list becomes empty.
void GtkDisplay::RefreshMonitors() {
  std::vector<MonitorGeometry> monitors;
  GdkDisplay* display = gdk_display_get_default();
  const int count = display == nullptr ? 0 : gdk_display_get_n_monitors(display);
  bool have_primary = false;
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (monitor == nullptr) continue;
    GdkRectangle geometry;
    GdkRectangle work;
    gdk_monitor_get_geometry(monitor, &geometry);
    gdk_monitor_get_workarea(monitor, &work);
    MonitorGeometry entry;
    entry.monitor = RectOf(geometry);
    entry.work = RectOf(work);
    // At most one entry is marked primary, even if GDK names several.
    entry.primary = gdk_monitor_is_primary(monitor) && !have_primary;
    have_primary = have_primary || entry.primary;
    // Numbered by GDK's index, not by position in the list: if index 1 is skipped, the names end
    // in 1 and 3.
    entry.device = L"\\\\.\\DISPLAY" + std::to_wstring(i + 1);
    monitors.push_back(entry);
  }
  // Without a primary monitor named by the desktop, the first one is.
  if (!have_primary && !monitors.empty()) monitors.front().primary = true;
  std::lock_guard lock(screen_mutex_);
  monitors_ = std::move(monitors);
}

std::vector<MonitorGeometry> GtkDisplay::Monitors() const {
  std::lock_guard lock(screen_mutex_);
  return monitors_;
}

// On the GTK thread this asks GDK and refreshes the cached position; any other thread gets the
// position last cached, since GDK may not be called there.
POINT GtkDisplay::CursorPos() const {
  if (OnGtkThread()) {
    if (GdkDevice* pointer = Pointer()) {
      gint x = 0;
      gint y = 0;
      gdk_device_get_position(pointer, nullptr, &x, &y);
      // This lock ends with the inner block. The mutex is not recursive, so holding it until the
      // lock below would deadlock.
      std::lock_guard lock(screen_mutex_);
      cursor_pos_ = POINT{x, y};
    }
  }
  std::lock_guard lock(screen_mutex_);
  return cursor_pos_;
}

void GtkDisplay::MoveCursor(POINT to) {
  if (!OnGtkThread()) return;
  if (GdkDevice* pointer = Pointer()) gdk_device_warp(pointer, gdk_screen_get_default(), to.x, to.y);
  // Caching the target at once lets other threads see the move before the GTK thread next reads
  // the pointer.
  std::lock_guard lock(screen_mutex_);
  cursor_pos_ = to;
}

// Applies the cursor to the window that the press and motion handlers last recorded, and does
// nothing if that window has gone or is not realized. A null cursor hides the pointer, and one
// that is not a system cursor shows as the default arrow.
void GtkDisplay::CursorShapeChanged(HCURSOR cursor) {
  if (!OnGtkThread()) return;
  WindowTwin* window = pointer_window_ != nullptr ? Find(pointer_window_) : nullptr;
  if (window == nullptr || window->area == nullptr) return;
  GdkWindow* bin = gtk_layout_get_bin_window(GTK_LAYOUT(window->area));
  if (bin == nullptr) return;
  const std::optional<IconDescription> description = cursor != nullptr ? DescribeIcon(cursor) : std::nullopt;
  const char* name = "default";
  if (description && description->is_system) name = CursorName(description->resource_id);
  if (cursor == nullptr) name = "none";
  GdkCursor* shape = gdk_cursor_new_from_name(gdk_window_get_display(bin), name);
  gdk_window_set_cursor(bin, shape);
  // The GdkWindow holds its own reference to the shape, so the display's reference to the previous
  // one can go once the new one is set. cursor_ may end up null if the name is unknown, hence the
  // test.
  if (cursor_ != nullptr) g_object_unref(cursor_);
  cursor_ = shape;
}

}  // namespace win32::gtk
