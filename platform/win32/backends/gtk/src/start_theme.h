// GTK's theme dresses menus and dialogs but no pixel of Korvel's first frame:
// the kit paints all of the windows the layer makes. Parsing the desktop's
// theme costs a good share of the start, paid when the first widget is made,
// so GTK starts with an empty theme and takes the desktop's right after the
// first frame, or sooner when a window the kit does not paint is shown.
// A theme the user names in GTK_THEME is loaded at once, as always.
// All of it runs on the GTK thread.
#pragma once

namespace win32::gtk {

// Before gtk_init, while no other thread reads the environment: GTK reads
// the theme's name from GTK_THEME, which this sets.
void BeginWithEmptyTheme();
// After gtk_init, whether it succeeded or not: lets GTK take the empty theme
// and puts the environment back as it was.
void EndThemeStart(bool gtk_ready);
// Loads the desktop's theme if GTK still has the empty one; cheap otherwise.
void UseDesktopTheme();
// After a frame has been drawn: loads the desktop's theme once that frame is
// on the screen.
void UseDesktopThemeAfterFrame();
bool DesktopThemeInUse();

}  // namespace win32::gtk
