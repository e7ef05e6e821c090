// Finding what WebKit and the engine show on screen as GTK widgets: the
// context menu, the save dialog, a web view inside a window; and a right
// click where a user would make it.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace korvel::testing {

// The visible GtkMenu WebKit popped up, or null.
GtkWidget* ShownMenu();
// The labels of a menu's items in order, "-" for a separator.
std::vector<std::string> LabelsOf(GtkWidget* menu);
// The item of `menu` whose label is `wanted`, or null.
GtkWidget* ItemLabelled(GtkWidget* menu, const std::string& wanted);
// Whether a web view of WebKit's (a page's or the inspector's own, which
// WebKit makes of the common base type) lives anywhere below `widget`.
bool HoldsWebView(GtkWidget* widget);
// Whether the inspector's own view (of the base type, not a page's view)
// lives anywhere below `widget`.
bool HoldsInspectorView(GtkWidget* widget);
// The visible file chooser dialog, or null.
GtkWidget* FindSaveDialog();
// A click of `button` through the X server at (x, y) of `widget`, with the
// key `held_key` (an X keysym name such as "Control_L") held down if given.
void ClickAt(GtkWidget* widget, int x, int y, int button, const char* held_key = nullptr);

}  // namespace korvel::testing
