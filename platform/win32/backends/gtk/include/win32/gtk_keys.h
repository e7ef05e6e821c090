// Korvel extension: GDK's key and modifier vocabulary in the Windows layer's
// terms. Public so that the other real backends on the same GTK display (the
// web engine's) name keys exactly as the windows do; it needs GTK, so only
// code that already sees GTK includes it.
#pragma once

#include <gtk/gtk.h>

#include "win32/display_events.h"

namespace win32::gtk {

// The virtual key of a key event (0 when the key has none), taken from the
// key's unshifted symbol so that Shift+1 is still VK '1'.
int VirtualKeyOf(const GdkEventKey& event);
// The character the key types on the user's layout (0: none).
wchar_t CharacterOf(const GdkEventKey& event);
Modifiers ModifiersOf(guint state);

}  // namespace win32::gtk
