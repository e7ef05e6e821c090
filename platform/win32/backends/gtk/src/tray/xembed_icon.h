// One notification-area icon in an XEmbed system tray, for desktops without a
// StatusNotifierWatcher. GtkStatusIcon is GTK 3's XEmbed tray client; a left
// click ("activate") and a menu request ("popup-menu") become the icon's
// callback messages through win32/display_events.h.
#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "win32/types.h"

namespace win32::gtk {

class XembedIcon {
 public:
  // Offers the icon to the display's tray manager, now or whenever one
  // starts. Null without an X11 display.
  static std::unique_ptr<XembedIcon> Create(HWND hwnd, UINT id, GdkPixbuf* picture, const std::string& tip,
                                            bool hidden);
  ~XembedIcon();
  XembedIcon(const XembedIcon&) = delete;
  XembedIcon& operator=(const XembedIcon&) = delete;

  // `picture` null keeps the current one. Text is UTF-8.
  void Update(GdkPixbuf* picture, const std::string& tip, bool hidden);
  bool embedded() const;
  // Runs GLib's default main context until a tray embedded the icon or
  // `wait` passed; answers whether one did.
  bool WaitForEmbedding(std::chrono::milliseconds wait);
  // Whether a system tray holds the display's tray manager selection; without
  // one no icon is ever embedded, so nobody needs to wait for it.
  static bool TrayManagerPresent();
  // Where the tray shows the icon, in root window coordinates; nothing while
  // it is hidden or not yet placed.
  std::optional<RECT> ScreenRect() const;

 private:
  XembedIcon(HWND hwnd, UINT id, GtkStatusIcon* icon);
  static void OnActivate(GtkStatusIcon* icon, gpointer self);
  static void OnPopupMenu(GtkStatusIcon* icon, guint button, guint time, gpointer self);

  HWND hwnd_;
  UINT id_;
  GtkStatusIcon* icon_;
};

}  // namespace win32::gtk
