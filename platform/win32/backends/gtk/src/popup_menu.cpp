// TrackPopupMenu on the desktop: a GtkMenu at the point, run until it closes.
#include <windows.h>

#include "gtk_display.h"
#include "start_theme.h"
#include "x_errors.h"

namespace win32::gtk {
namespace {

struct MenuRun {
  UINT_PTR chosen = 0;
  bool done = false;
  POINT at{};
};

// "&File" marks a mnemonic; GTK writes it "_File" and needs its own '_' doubled.
std::string MnemonicLabel(const std::wstring& text) {
  std::wstring label;
  const std::wstring shown = text.substr(0, text.find(L'\t'));  // No accelerator column.
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const wchar_t c = shown[i];
    if (c == L'&') {
      if (i + 1 < shown.size() && shown[i + 1] == L'&') {
        label += L'&';
        ++i;
      } else {
        label += L'_';
      }
    } else if (c == L'_') {
      label += L"__";
    } else {
      label += c;
    }
  }
  return Utf8(label);
}

void OnItemActivated(GtkMenuItem* item, gpointer data) {
  auto* run = static_cast<MenuRun*>(data);
  run->chosen = reinterpret_cast<UINT_PTR>(g_object_get_data(G_OBJECT(item), "korvel-command"));
}

void OnDeactivated(GtkMenuShell*, gpointer data) { static_cast<MenuRun*>(data)->done = true; }



void PlaceAtPoint(GtkMenu*, gint* x, gint* y, gboolean* push_in, gpointer data) {
  const auto* run = static_cast<const MenuRun*>(data);
  *x = run->at.x;
  *y = run->at.y;
  *push_in = TRUE;
}

}  // namespace

UINT_PTR GtkDisplay::ShowPopupMenu(const MenuDescription& description, POINT at, HWND owner, UINT flags) {
  if (!OnGtkThread()) return 0;
  MenuRun run;
  run.at = at;
  // The menu is measured and placed in the theme it will be drawn in.
  UseDesktopTheme();
  GtkWidget* menu = gtk_menu_new();
  g_object_ref_sink(menu);
  for (const MenuItem& entry : description.items) {
    GtkWidget* item = nullptr;
    if ((entry.flags & MF_SEPARATOR) != 0) {
      item = gtk_separator_menu_item_new();
    } else if ((entry.flags & MF_CHECKED) != 0) {
      item = gtk_check_menu_item_new_with_mnemonic(MnemonicLabel(entry.text).c_str());
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
    } else {
      item = gtk_menu_item_new_with_mnemonic(MnemonicLabel(entry.text).c_str());
    }
    // Submenus are not shown as such: their entry stays visible but greyed.
    const bool usable = (entry.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) == 0 && entry.submenu == nullptr;
    gtk_widget_set_sensitive(item, usable || (entry.flags & MF_SEPARATOR) != 0);
    if (usable) {
      g_object_set_data(G_OBJECT(item), "korvel-command", reinterpret_cast<gpointer>(entry.id));
      g_signal_connect(item, "activate", G_CALLBACK(OnItemActivated), &run);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    gtk_widget_show(item);
  }
  g_signal_connect(menu, "deactivate", G_CALLBACK(OnDeactivated), &run);
  if (WindowTwin* window = Find(::GetAncestor(owner, GA_ROOT)); window != nullptr && window->toplevel != nullptr) {
    gtk_menu_attach_to_widget(GTK_MENU(menu), window->toplevel, nullptr);
  }
  // Let a focus change asked for just before (SetForegroundWindow, as tray
  // menus do) finish first: arriving after the menu took the pointer and the
  // keyboard, it would close the menu at once.
  gdk_display_sync(gdk_display_get_default());
  for (int i = 0; i < 100 && IterateMainContext(FALSE); ++i) {
  }
  const guint button = (flags & TPM_RIGHTBUTTON) != 0 ? GDK_BUTTON_SECONDARY : 0;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  // Placed at a point of the screen, which the rectangle-based calls cannot
  // do without a window of ours under it (the tray asks from anywhere).
  gtk_menu_popup(GTK_MENU(menu), nullptr, nullptr, PlaceAtPoint, &run, button, gtk_get_current_event_time());
  G_GNUC_END_IGNORE_DEPRECATIONS
  // A menu that could not take the pointer closes at once and chooses nothing.
  if (!gtk_widget_get_visible(menu)) run.done = true;
  // The chosen item activates right after the menu closes, in the same dispatch.
  while (!run.done) IterateMainContext(TRUE);
  if (gtk_menu_get_attach_widget(GTK_MENU(menu)) != nullptr) gtk_menu_detach(GTK_MENU(menu));
  gtk_widget_destroy(menu);
  g_object_unref(menu);
  return run.chosen;
}

}  // namespace win32::gtk
