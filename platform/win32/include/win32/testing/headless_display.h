// Korvel extension: the display backend without a screen, installed by
// default. It keeps what a screen would show (windows, tray icons, the last
// popup menu, the pointer) so tests can read it, answers popup menus from
// choices the test queued, and waits on a condition variable. Thread-safe.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "win32/display_backend.h"

namespace win32 {

struct WindowMirror {
  WindowDescription description;
  ShowState state = ShowState::Hidden;
  HICON big_icon = nullptr;
  HICON small_icon = nullptr;
};

class HeadlessDisplay final : public DisplayBackend {
 public:
  // One 1920x1080 monitor whose work area leaves a 40-pixel taskbar below.
  HeadlessDisplay();

  void SetMonitors(std::vector<MonitorGeometry> monitors);

  // Tray state as the notification area shows it.
  std::vector<TrayIcon> TrayIcons() const;
  std::optional<TrayIcon> FindTrayIcon(HWND hwnd, UINT id) const;
  // Whether the desktop has a notification area (it has by default). Icons
  // are kept either way and shown once one is there, as a desktop's panel
  // takes the icons of running programs when it starts.
  void SetNotificationArea(bool present);

  // Popup menus: the next menu shown picks the oldest queued choice (0 when
  // none is queued: dismissed).
  void PushMenuChoice(UINT_PTR command_id);
  std::optional<MenuDescription> LastMenu() const;
  std::optional<POINT> LastMenuPosition() const;
  int MenusShown() const;

  std::optional<WindowMirror> Window(HWND hwnd) const;
  HWND Foreground() const;
  HCURSOR CursorShape() const;

  // Refuses the next window created, as a display out of resources would.
  void RefuseNextWindow();

  // Drawing, for tests of the layers that paint: BeginPaint answers what
  // `open` gives (a Cairo context, as a drawing backend would) and EndPaint
  // hands it to `close`. Without a provider every paint surface is null.
  using PaintSurfaceOpener = std::function<void*(HWND, const RECT& update)>;
  using PaintSurfaceCloser = std::function<void(HWND, void* surface)>;
  void SetPaintSurfaceProvider(PaintSurfaceOpener open, PaintSurfaceCloser close);

  // Waiting, as the UI thread's queue does it.
  struct WaitCounts {
    int waits = 0;      // WaitForEvents calls.
    int woken = 0;      // Of those, the ones a Wake() ended.
    int wakes = 0;      // Wake() calls.
  };
  WaitCounts Waits() const;
  // Called (outside the display's lock) each time WaitForEvents starts.
  void SetWaitObserver(std::function<void()> observer);

  // DisplayBackend.
  bool WindowCreated(const WindowDescription& window) override;
  void WindowDestroyed(HWND hwnd) override;
  void WindowShown(HWND hwnd, ShowState state) override;
  void WindowMoved(HWND hwnd, const RECT& rect) override;
  void WindowRetitled(HWND hwnd, const std::wstring& title) override;
  void WindowIconSet(HWND hwnd, int which, HICON icon) override;
  void ForegroundChanged(HWND hwnd) override;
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
  mutable std::mutex mutex_;
  std::vector<MonitorGeometry> monitors_;
  std::vector<TrayIcon> tray_;
  bool notification_area_ = true;
  std::deque<UINT_PTR> menu_choices_;
  std::optional<MenuDescription> last_menu_;
  std::optional<POINT> last_menu_position_;
  int menus_shown_ = 0;
  std::map<HWND, WindowMirror> windows_;
  HWND foreground_ = nullptr;
  POINT cursor_{};
  HCURSOR cursor_shape_ = nullptr;
  bool refuse_next_window_ = false;
  PaintSurfaceOpener open_surface_;
  PaintSurfaceCloser close_surface_;

  // Waiting has its own lock: posts from any thread wake it while the other
  // state is in use.
  mutable std::mutex wait_mutex_;
  std::condition_variable woken_changed_;
  bool woken_ = false;
  WaitCounts wait_counts_;
  std::function<void()> wait_observer_;
};

// The installed backend when it is the headless one, else null.
HeadlessDisplay* Headless();

}  // namespace win32
