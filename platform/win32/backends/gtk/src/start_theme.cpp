#include "start_theme.h"

#include <gtk/gtk.h>
#include <gtk/gtkx.h>

#include "gtk_display.h"

// Made at build time from theme/first_frame.gresource.xml.
void korvel_first_frame_theme_register_resource();

namespace win32::gtk {
namespace {

constexpr char kThemeVariable[] = "GTK_THEME";
constexpr char kEmptyTheme[] = "KorvelFirstFrame";

bool g_begun = false;            // The start has been arranged once in this process.
bool g_environment_set = false;  // GTK_THEME names the empty theme.
bool g_empty_in_use = false;     // GTK's settings hold the empty theme.
guint g_after_frame = 0;         // Idle source that loads the desktop's theme.
guint g_show_signal = 0;
gulong g_show_hook = 0;

// A window GTK paints itself is about to be shown: a menu, a dialog, a
// tooltip. The kit's own windows, tray icons embedded in a panel and
// windows drawn off the screen need no theme yet.
bool NeedsTheme(GtkWidget* widget) {
  if (!GTK_IS_WINDOW(widget) || GTK_IS_PLUG(widget) || GTK_IS_OFFSCREEN_WINDOW(widget)) return false;
  return g_object_get_data(G_OBJECT(widget), kHwndData) == nullptr;
}

gboolean OnWidgetShown(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  if (!NeedsTheme(GTK_WIDGET(g_value_get_object(&params[0])))) return TRUE;
  g_show_hook = 0;  // Returning FALSE removes this hook.
  UseDesktopTheme();
  return FALSE;
}

gboolean LoadAfterFrame(gpointer) {
  g_after_frame = 0;
  // The frame waits in Xlib's buffer until flushed; it goes out first.
  if (GdkDisplay* display = gdk_display_get_default()) gdk_display_flush(display);
  UseDesktopTheme();
  return G_SOURCE_REMOVE;
}

}  // namespace

void BeginWithEmptyTheme() {
  if (g_begun) return;
  g_begun = true;
  if (g_getenv(kThemeVariable) != nullptr) return;  // The user's choice, even an empty one.
  korvel_first_frame_theme_register_resource();
  g_environment_set = g_setenv(kThemeVariable, kEmptyTheme, TRUE);
}

void EndThemeStart(bool gtk_ready) {
  if (!g_environment_set) return;
  // GTK reads the theme's name when its settings are first made.
  if (gtk_ready && gtk_settings_get_default() != nullptr) {
    g_empty_in_use = true;
    g_type_class_ref(GTK_TYPE_WIDGET);
    g_show_signal = g_signal_lookup("show", GTK_TYPE_WIDGET);
    g_show_hook = g_signal_add_emission_hook(g_show_signal, 0, OnWidgetShown, nullptr, nullptr);
  }
  g_unsetenv(kThemeVariable);
  g_environment_set = false;
}

void UseDesktopTheme() {
  if (!g_empty_in_use) return;
  g_empty_in_use = false;
  if (g_show_hook != 0) g_signal_remove_emission_hook(g_show_signal, g_show_hook);
  g_show_hook = 0;
  if (g_after_frame != 0) g_source_remove(g_after_frame);
  g_after_frame = 0;
  // With GTK_THEME gone, the settings' own theme name decides again.
  if (GtkSettings* settings = gtk_settings_get_default()) g_object_notify(G_OBJECT(settings), "gtk-theme-name");
}

void UseDesktopThemeAfterFrame() {
  if (!g_empty_in_use || g_after_frame != 0) return;
  g_after_frame = g_idle_add(LoadAfterFrame, nullptr);
}

bool DesktopThemeInUse() { return !g_empty_in_use; }

}  // namespace win32::gtk
