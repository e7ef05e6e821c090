/*
 * Finds menus, dialogs and web views by walking GTK's live widgets, and clicks by way of the X
 * server instead of calling GTK's handlers. Menus and dialogs are looked for among the top-level
 * windows, views by descending from a given widget. The finders return pointers without taking a
 * reference, so a caller must not unref them, nor keep them past the widget's life.
 */
#include "gtk_widgets.h"

#include <webkit2/webkit2.h>

#include "gui/support/x_server.h"

namespace korvel::testing {
namespace {

// The visible top-level window that `matches`, the last one GTK lists.
template <typename Match>
GtkWidget* LastTopLevel(Match matches) {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    // The scan goes on after a hit, so a later match replaces an earlier one.
    if (GtkWidget* hit = matches(GTK_WIDGET(item->data))) found = hit;
  }
  g_list_free(windows);
  return found;
}

// Whether a widget of WebKit's view base type for which `wanted` holds
// lives anywhere below `widget`.
bool HoldsViewBase(GtkWidget* widget, bool (*wanted)(GtkWidget*)) {
  // The lookup gives 0 until WebKit has registered the type, and no such widget can exist before
  // that.
  const GType base = g_type_from_name("WebKitWebViewBase");
  // A view that `wanted` turns down is still searched below, so a view nested inside a page's view
  // is found.
  if (base != 0 && G_TYPE_CHECK_INSTANCE_TYPE(widget, base) && wanted(widget)) return true;
  if (!GTK_IS_CONTAINER(widget)) return false;
  bool found = false;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* item = children; item != nullptr && !found; item = item->next) {
    found = HoldsViewBase(GTK_WIDGET(item->data), wanted);
  }
  g_list_free(children);
  return found;
}

}  // namespace

GtkWidget* ShownMenu() {
  return LastTopLevel([](GtkWidget* window) -> GtkWidget* {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    // The menu is the child of a popup window of its own, hence the step from window to child.
    return child != nullptr && GTK_IS_MENU(child) && gtk_widget_get_visible(child) ? child : nullptr;
  });
}

std::vector<std::string> LabelsOf(GtkWidget* menu) {
  std::vector<std::string> labels;
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* item = children; item != nullptr; item = item->next) {
    // Separators are tested first because GTK derives them from the menu item type, and they would
    // otherwise be listed by label.
    if (GTK_IS_SEPARATOR_MENU_ITEM(item->data)) {
      labels.push_back("-");
    } else if (GTK_IS_MENU_ITEM(item->data)) {
      const gchar* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item->data));
      labels.push_back(label != nullptr ? label : "");
    }
  }
  g_list_free(children);
  return labels;
}

GtkWidget* ItemLabelled(GtkWidget* menu, const std::string& wanted) {
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* item = children; item != nullptr; item = item->next) {
    if (!GTK_IS_MENU_ITEM(item->data)) continue;
    const gchar* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item->data));
    // The text must match exactly, and of several items with the same label the last wins.
    if (label != nullptr && wanted == label) found = GTK_WIDGET(item->data);
  }
  g_list_free(children);
  return found;
}

bool HoldsWebView(GtkWidget* widget) {
  return HoldsViewBase(widget, [](GtkWidget*) { return true; });
}

bool HoldsInspectorView(GtkWidget* widget) {
  // A page's view derives from the same base type, so leaving those out keeps only the
  // inspector's.
  return HoldsViewBase(widget, [](GtkWidget* view) { return !WEBKIT_IS_WEB_VIEW(view); });
}

GtkWidget* FindSaveDialog() {
  return LastTopLevel([](GtkWidget* window) -> GtkWidget* {
    return GTK_IS_FILE_CHOOSER_DIALOG(window) && gtk_widget_get_visible(window) ? window : nullptr;
  });
}

void ClickAt(GtkWidget* widget, int x, int y, int button, const char* held_key) {
  // What GTK asked of the X server (a menu's unmapping) is done before the
  // click, which goes by a connection of its own.
  gdk_display_sync(gtk_widget_get_display(widget));
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int in_top_x = 0;
  int in_top_y = 0;
  gtk_widget_translate_coordinates(widget, top, x, y, &in_top_x, &in_top_y);
  int origin_x = 0;
  int origin_y = 0;
  // Widget coordinates become top-level ones, then screen ones: (5, 5) in a widget at (10, 20) of
  // a window at (100, 50) is clicked at (115, 75).
  gdk_window_get_origin(gtk_widget_get_window(top), &origin_x, &origin_y);
  XServer x_server;
  if (held_key != nullptr) x_server.Key(held_key, true);
  x_server.Click(origin_x + in_top_x, origin_y + in_top_y, button);
  // The server would otherwise go on treating the key as held. GTK handles these events only when
  // its main loop runs next, after this returns.
  if (held_key != nullptr) x_server.Key(held_key, false);
  x_server.Sync();
}

}  // namespace korvel::testing
