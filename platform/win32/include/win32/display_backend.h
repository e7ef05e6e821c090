// Korvel extension: the seam between the window layer and a real display,
// shaped as a driver. The layer's public functions do the checks, defaults
// and ordering once; a backend mirrors windows, answers geometry, shows the
// tray icon and popup menus, owns the pointer, gives paints a surface, and
// waits for the desktop on the UI thread. What the desktop did comes back
// through win32/display_events.h. The headless backend is installed by
// default; a GTK backend can take its place later.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win32/types.h"

namespace win32 {

struct MonitorGeometry {
  RECT monitor;
  RECT work;
  bool primary = false;
  std::wstring device;
};

// The one full-HD primary monitor a display without screens of its own shows.
MonitorGeometry DefaultMonitor();

enum class ShowState { Hidden, Normal, Minimized, Maximized };

struct WindowDescription {
  HWND hwnd = nullptr;
  HWND parent = nullptr;  // Null for a top-level window.
  HWND owner = nullptr;
  std::wstring class_name;
  std::wstring title;
  RECT rect{};  // Screen coordinates.
  DWORD style = 0;
  DWORD ex_style = 0;
};

struct TrayIcon {
  HWND hwnd = nullptr;
  UINT id = 0;
  UINT callback_message = 0;  // 0 when the caller gave none.
  HICON icon = nullptr;
  std::wstring tip;
  bool hidden = false;
};

struct MenuItem {
  UINT flags = 0;
  UINT_PTR id = 0;
  std::wstring text;
  HMENU submenu = nullptr;
};

struct MenuDescription {
  HMENU menu = nullptr;
  std::vector<MenuItem> items;
};

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;

  // Window mirror.
  // Called once a new window has its handle, before any message reaches it,
  // so that its native twin exists while its creation messages (and the
  // children they make) run. False refuses the window: CreateWindowExW then
  // fails with ERROR_NOT_ENOUGH_MEMORY and the window gets no message.
  virtual bool WindowCreated(const WindowDescription& window) = 0;
  // Called after the WM_NCDESTROY of a window the backend accepted, when its
  // handle is gone.
  virtual void WindowDestroyed(HWND hwnd) = 0;
  // Called whenever a window's visibility, minimised or maximised state changes.
  virtual void WindowShown(HWND hwnd, ShowState state) = 0;
  // Called whenever a window's rectangle (screen coordinates) changes, also
  // after the backend reported a move itself (the window may have limited it).
  virtual void WindowMoved(HWND hwnd, const RECT& rect) = 0;
  // Called whenever a window's text changes.
  virtual void WindowRetitled(HWND hwnd, const std::wstring& title) = 0;
  // Called when WM_SETICON stored a window icon (ICON_BIG or ICON_SMALL).
  virtual void WindowIconSet(HWND hwnd, int which, HICON icon) = 0;
  // Called when the foreground window changes (null: none), also after the
  // backend reported an activation itself.
  virtual void ForegroundChanged(HWND hwnd) = 0;
  // Called when SetWindowLongPtrW changed a window's style or extended style
  // (both given as they now are).
  virtual void WindowStyleChanged(HWND hwnd, DWORD style, DWORD ex_style) {}
  // Called when the user pressed the button on a top-level window's caption
  // (HTCAPTION) or sizing border (HTLEFT ... HTBOTTOMRIGHT): the desktop moves
  // or sizes the window with the pointer from here, reporting the result
  // through events::Configured. Without a desktop nothing happens.
  virtual void BeginSystemDrag(HWND hwnd, int hit) {}

  // Geometry.
  // Called for every metric or monitor question; the first primary monitor
  // is the screen.
  virtual std::vector<MonitorGeometry> Monitors() const = 0;

  // Notification area.
  // Called after the layer accepted a new icon.
  virtual bool TrayIconAdded(const TrayIcon& icon) = 0;
  // Called after the layer merged a change into an existing icon.
  virtual bool TrayIconModified(const TrayIcon& icon) = 0;
  // Called when an existing icon is removed.
  virtual bool TrayIconRemoved(HWND hwnd, UINT id) = 0;
  // Called by Shell_NotifyIconGetRect for an icon the layer knows: whether a
  // notification area shows it right now; `where` gets its screen rectangle,
  // or an empty one where the desktop does not tell it.
  virtual bool TrayIconShown(HWND hwnd, UINT id, RECT& where) const = 0;

  // Popup menus.
  // Called by TrackPopupMenu(Ex) with a valid menu and owner; returns the
  // command id the user chose, or 0 when the menu was dismissed.
  virtual UINT_PTR ShowPopupMenu(const MenuDescription& menu, POINT at, HWND owner, UINT flags) = 0;

  // Pointer.
  // Called by GetCursorPos.
  virtual POINT CursorPos() const = 0;
  // Called by SetCursorPos and when the headless user moves the pointer.
  virtual void MoveCursor(POINT to) = 0;
  // Called by SetCursor with the new cursor shape.
  virtual void CursorShapeChanged(HCURSOR cursor) = 0;

  // Native objects.
  // Called by win32::NativeWindowHandle; answers the backend's own object
  // behind a window it accepted (null when it has none).
  virtual void* NativeWindow(HWND hwnd) const = 0;
  // Called when a paint's device context is first asked for its surface
  // (win32::PaintSurface), on the window's thread: answers the surface the
  // paint draws on (null: none); `update` is the area to paint, in client
  // coordinates. It stays valid until ClosePaintSurface. A paint that never
  // asks opens nothing.
  virtual void* OpenPaintSurface(HWND hwnd, const RECT& update) = 0;
  // Called by EndPaint (or when the window dies mid-paint) for every surface
  // OpenPaintSurface answered, null included.
  virtual void ClosePaintSurface(HWND hwnd, void* surface) = 0;

  // Waiting.
  // Called on the UI thread when its queue has nothing ready: returns once
  // `deadline` passed (none: no limit), Wake() was called since the last
  // return, or the backend delivered desktop events (through
  // win32/display_events.h) meanwhile. A toolkit backend runs its main loop
  // here, one iteration at a time. Returning early is harmless: the queue
  // looks again and waits again. PeekMessageW and RunUntilIdle call it with a
  // deadline already passed, to take what the desktop did without waiting.
  virtual void WaitForEvents(std::optional<std::chrono::steady_clock::time_point> deadline) = 0;
  // Called from any thread when something arrived for the UI thread (a post,
  // a task, a quit request, input, a repaint, a clock change); a wake that
  // comes while nobody waits ends the next wait at once.
  virtual void Wake() = 0;
};

// Installs a backend (null installs a new headless one). Call it while no
// other thread uses the layer.
void SetDisplayBackend(std::unique_ptr<DisplayBackend> backend);
DisplayBackend& Display();

}  // namespace win32
