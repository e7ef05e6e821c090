// The notification area on a real desktop: a StatusNotifierItem on the
// session bus when a watcher is there, else an XEmbed icon in a system tray,
// else nothing (the calls answer false and say why on the debug output).
// Clicks and menu requests reach the program through win32/display_events.h.
// Runs on the thread that runs GTK's loop.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tray/session_bus.h"
#include "win32/display_backend.h"

namespace win32::gtk {

// Where an icon is shown.
enum class TrayHost { Nowhere, StatusNotifier, Xembed };

class TrayArea {
 public:
  virtual ~TrayArea() = default;
  virtual bool Add(const TrayIcon& icon) = 0;
  // `icon` holds the merged state of an icon Add accepted.
  virtual bool Modify(const TrayIcon& icon) = 0;
  virtual bool Remove(HWND hwnd, UINT id) = 0;

  // Where the icon is shown now (Nowhere also for an unknown icon).
  virtual TrayHost HostOf(HWND hwnd, UINT id) const = 0;
  // The well-known bus name of the icon's StatusNotifierItem, empty when it
  // has none (no session bus, unknown icon).
  virtual std::string BusNameOf(HWND hwnd, UINT id) const = 0;
  // The icon's rectangle on the screen, where the desktop tells it (an
  // embedded XEmbed icon); a place to open its menu.
  virtual std::optional<RECT> ScreenRectOf(HWND hwnd, UINT id) const = 0;
};

struct TrayOptions {
  // How long Add waits for a system tray to embed an XEmbed icon before it
  // decides there is none.
  std::chrono::milliseconds embed_wait{1500};
  // The X window id of a program window, for the item's WindowId property
  // (0: none). The display backend knows its windows; the tray does not.
  std::function<std::uint32_t(HWND)> window_id;
  // A session-bus connection of its own for a new item. Unset: a new one.
  std::function<SessionBusConnection()> connect_bus;
};

// Needs GTK initialised (gtk_init_check) on the calling thread.
std::unique_ptr<TrayArea> CreateTrayArea();
std::unique_ptr<TrayArea> CreateTrayArea(TrayOptions options);

}  // namespace win32::gtk
