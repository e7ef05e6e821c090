// GtkStatusIcon is deprecated in GTK 3 only because its authors want icons on
// the bus instead; it is still the toolkit's XEmbed tray client, which is
// what a desktop without a watcher offers. Hence the silenced warnings here,
// and only here.
#include "tray/xembed_icon.h"

#include "win32/display_events.h"
#include "x_errors.h"

// Last: Xlib's macros (None, Status, ...) clash with the layer's names.
#include <gdk/gdkx.h>

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace win32::gtk {

std::unique_ptr<XembedIcon> XembedIcon::Create(HWND hwnd, UINT id, GdkPixbuf* picture, const std::string& tip,
                                               bool hidden) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  XErrorsIgnored vanished_tray;
  std::unique_ptr<XembedIcon> icon(new XembedIcon(hwnd, id, gtk_status_icon_new()));
  gtk_status_icon_set_name(icon->icon_, g_get_prgname() != nullptr ? g_get_prgname() : "korvel");
  if (picture != nullptr) gtk_status_icon_set_from_pixbuf(icon->icon_, picture);
  gtk_status_icon_set_tooltip_text(icon->icon_, tip.c_str());
  gtk_status_icon_set_title(icon->icon_, tip.c_str());
  gtk_status_icon_set_visible(icon->icon_, hidden ? FALSE : TRUE);
  return icon;
}

XembedIcon::XembedIcon(HWND hwnd, UINT id, GtkStatusIcon* icon) : hwnd_(hwnd), id_(id), icon_(icon) {
  g_signal_connect(icon_, "activate", G_CALLBACK(&XembedIcon::OnActivate), this);
  g_signal_connect(icon_, "popup-menu", G_CALLBACK(&XembedIcon::OnPopupMenu), this);
}

XembedIcon::~XembedIcon() {
  XErrorsIgnored vanished_tray;
  g_signal_handlers_disconnect_by_data(icon_, this);
  g_object_unref(icon_);
}

void XembedIcon::Update(GdkPixbuf* picture, const std::string& tip, bool hidden) {
  XErrorsIgnored vanished_tray;
  if (picture != nullptr) gtk_status_icon_set_from_pixbuf(icon_, picture);
  gtk_status_icon_set_tooltip_text(icon_, tip.c_str());
  gtk_status_icon_set_title(icon_, tip.c_str());
  gtk_status_icon_set_visible(icon_, hidden ? FALSE : TRUE);
}

bool XembedIcon::embedded() const { return gtk_status_icon_is_embedded(icon_) != FALSE; }

// A tray manager embeds a new icon within a few round trips; without one
// nothing ever happens, which is why the wait has an end.
bool XembedIcon::WaitForEmbedding(std::chrono::milliseconds wait) {
  bool over = false;
  const guint timer = g_timeout_add(
      static_cast<guint>(wait.count()),
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &over);
  while (!over && !embedded()) IterateMainContext(TRUE);
  if (!over) g_source_remove(timer);
  return embedded();
}

bool XembedIcon::TrayManagerPresent() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
  GdkScreen* screen = gdk_display_get_default_screen(display);
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(gdk_x11_screen_get_screen_number(screen));
  ::Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  return XGetSelectionOwner(xdisplay, gdk_x11_get_xatom_by_name_for_display(display, selection.c_str())) != 0;
}

std::optional<RECT> XembedIcon::ScreenRect() const {
  GdkRectangle area{};
  if (!embedded() || !gtk_status_icon_get_visible(icon_)) return std::nullopt;
  // The tray may drop the icon's window at any moment; asking for the place
  // of a window that just went away is an X error, which must not end us.
  GdkDisplay* display = gdk_display_get_default();
  gdk_x11_display_error_trap_push(display);
  const bool placed = gtk_status_icon_get_geometry(icon_, nullptr, &area, nullptr) != FALSE;
  const bool failed = gdk_x11_display_error_trap_pop(display) != 0;
  if (!placed || failed) return std::nullopt;
  // A freshly embedded icon is a 1x1 window until the tray gives it its
  // place; that is no place to click or to open a menu at.
  if (area.width <= 1 || area.height <= 1) return std::nullopt;
  return RECT{area.x, area.y, area.x + area.width, area.y + area.height};
}

void XembedIcon::OnActivate(GtkStatusIcon*, gpointer self) {
  auto* icon = static_cast<XembedIcon*>(self);
  events::TrayIconActivated(icon->hwnd_, icon->id_);
}

void XembedIcon::OnPopupMenu(GtkStatusIcon*, guint, guint, gpointer self) {
  auto* icon = static_cast<XembedIcon*>(self);
  events::TrayMenuRequested(icon->hwnd_, icon->id_);
}

}  // namespace win32::gtk

G_GNUC_END_IGNORE_DEPRECATIONS
