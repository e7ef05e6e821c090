// The display backend on GTK 3: every window of the layer has a GTK twin
// (a GtkWindow for a top-level window, a GtkLayout for its client area and
// for each child window). Windows paint when GTK draws them: GTK's frame
// sends WM_PAINT for the area it redraws, and the paint draws straight into
// GTK's buffer; a paint that comes from the queue instead asks GTK to draw.
// All GTK work happens on the thread that opened the display, which is also
// the layer's UI thread: waiting for messages runs GLib's main context there.
#pragma once

#include <gtk/gtk.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "tray/session_bus.h"
#include "tray/tray_area.h"
#include "win32/display_backend.h"

namespace win32::gtk {

// Each GTK twin carries its window's HWND under this key.
inline constexpr char kHwndData[] = "korvel-hwnd";

struct WindowTwin {
  HWND hwnd = nullptr;
  HWND parent = nullptr;
  GtkWidget* toplevel = nullptr;  // GtkWindow of a top-level window (owned reference).
  GtkWidget* area = nullptr;      // GtkLayout showing the client area (owned reference).
  // GTK's drawing context while GTK draws this window (null otherwise): the
  // window's WM_PAINT runs then and draws there, clipped to `drawing_clip`.
  cairo_t* drawing = nullptr;
  RECT drawing_clip{};
  RECT rect{};  // Screen rectangle of the client area, as last agreed with the layer.
  // Rectangles asked of GTK whose configure notices are echoes, not news.
  std::deque<RECT> requested;
  ShowState state = ShowState::Hidden;
  double scroll_pending = 0;  // Smooth-scroll distance short of a whole notch.
};

class GtkDisplay final : public DisplayBackend {
 public:
  GtkDisplay();
  ~GtkDisplay() override;

  // The one instance (null when none is installed); GTK's signal handlers
  // find their display through it.
  static GtkDisplay* Current();
  WindowTwin* Find(HWND hwnd);
  WindowTwin* FindByWidget(GtkWidget* widget);
  bool OnGtkThread() const { return std::this_thread::get_id() == gtk_thread_; }

  // Pointer state the input handlers share.
  struct LastPress {
    HWND hwnd = nullptr;
    guint button = 0;
    guint32 time = 0;
    double x_root = 0;
    double y_root = 0;
    bool was_double = false;
  };
  LastPress& last_press() { return last_press_; }
  void set_pointer_window(HWND hwnd) { pointer_window_ = hwnd; }
  void ConfigureReceived(WindowTwin& window, const RECT& rect);
  // GTK draws the window's area `clip` (client coordinates) on `cr`.
  void Draw(WindowTwin& window, cairo_t* cr, const RECT& clip);
  // Reads the monitors again (they were added, removed or changed).
  void RefreshMonitors();

  // DisplayBackend.
  bool WindowCreated(const WindowDescription& window) override;
  void WindowDestroyed(HWND hwnd) override;
  void WindowShown(HWND hwnd, ShowState state) override;
  void WindowMoved(HWND hwnd, const RECT& rect) override;
  void WindowRetitled(HWND hwnd, const std::wstring& title) override;
  void WindowIconSet(HWND hwnd, int which, HICON icon) override;
  void ForegroundChanged(HWND hwnd) override;
  void WindowStyleChanged(HWND hwnd, DWORD style, DWORD ex_style) override;
  void BeginSystemDrag(HWND hwnd, int hit) override;
  std::vector<MonitorGeometry> Monitors() const override;
  bool TrayIconAdded(const TrayIcon& icon) override;
  bool TrayIconModified(const TrayIcon& icon) override;
  bool TrayIconRemoved(HWND hwnd, UINT id) override;
  bool TrayIconShown(HWND hwnd, UINT id, RECT& where) const override;
  UINT_PTR ShowPopupMenu(const MenuDescription& menu, POINT at, HWND owner, UINT flags) override;
  POINT CursorPos() const override;
  void MoveCursor(POINT to) override;
  void CursorShapeChanged(HCURSOR cursor) override;
  void* NativeWindow(HWND hwnd) const override;
  void* OpenPaintSurface(HWND hwnd, const RECT& update) override;
  void ClosePaintSurface(HWND hwnd, void* surface) override;
  void WaitForEvents(std::optional<std::chrono::steady_clock::time_point> deadline) override;
  void Wake() override;

 private:
  void PlaceChild(WindowTwin& window, const RECT& rect);

  std::thread::id gtk_thread_;
  std::map<HWND, std::unique_ptr<WindowTwin>> windows_;
  std::map<void*, RECT> open_surfaces_;  // cairo_t* → its update area.
  LastPress last_press_;
  HWND pointer_window_ = nullptr;
  GdkCursor* cursor_ = nullptr;
  std::atomic<bool> woken_{false};
  // Declared before the tray, which takes the connection and goes first.
  std::shared_ptr<PreparedSessionBus> tray_bus_;
  std::unique_ptr<TrayArea> tray_;

  // Answered from any thread.
  mutable std::mutex screen_mutex_;
  std::vector<MonitorGeometry> monitors_;
  mutable POINT cursor_pos_{0, 0};
};

// Converts between the layer's text and GTK's.
std::string Utf8(const std::wstring& text);

}  // namespace win32::gtk
