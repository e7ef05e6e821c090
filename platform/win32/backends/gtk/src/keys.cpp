/*
 * Translates a GDK key event into what Windows messages carry: a virtual key code, a character and
 * the modifiers held. The code names the key and so is looked up mainly from its unmodified
 * symbol, while the character comes from the symbol actually typed; Shift+A and A share a code but
 * differ in character. Both lookups answer 0 for nothing found, and OnKey drops an event whose
 * code is 0. ModifiersOf works on a bare state mask, so pointer events use it too.
 */
#include "win32/gtk_keys.h"

#include <windows.h>

namespace win32::gtk {
namespace {

int VirtualKeyOfSymbol(guint keyval) {
  // Letters, digits and function keys are consecutive in both numberings, so an offset is enough:
  // GDK_KEY_c is 2 past GDK_KEY_a and gives 'C', GDK_KEY_F5 gives VK_F1 + 4. Both letter cases map
  // to the capital, which is the virtual key code.
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return static_cast<int>('A' + (keyval - GDK_KEY_a));
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return static_cast<int>('A' + (keyval - GDK_KEY_A));
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return static_cast<int>('0' + (keyval - GDK_KEY_0));
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24) return VK_F1 + static_cast<int>(keyval - GDK_KEY_F1);
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return VK_NUMPAD0 + static_cast<int>(keyval - GDK_KEY_KP_0);
  switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: return VK_RETURN;
    case GDK_KEY_Escape: return VK_ESCAPE;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab: return VK_TAB;
    case GDK_KEY_BackSpace: return VK_BACK;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete: return VK_DELETE;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert: return VK_INSERT;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home: return VK_HOME;
    case GDK_KEY_End:
    case GDK_KEY_KP_End: return VK_END;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up: return VK_PRIOR;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down: return VK_NEXT;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left: return VK_LEFT;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right: return VK_RIGHT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up: return VK_UP;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down: return VK_DOWN;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space: return VK_SPACE;
    // Left and right keys share the generic code, so the side is lost here.
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R: return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    // The AltGr key of many layouts, reported as plain Alt.
    case GDK_KEY_ISO_Level3_Shift: return VK_MENU;
    case GDK_KEY_Super_L: return VK_LWIN;
    case GDK_KEY_Super_R: return VK_RWIN;
    case GDK_KEY_Menu: return VK_APPS;
    case GDK_KEY_Caps_Lock: return VK_CAPITAL;
    case GDK_KEY_Num_Lock: return VK_NUMLOCK;
    case GDK_KEY_Scroll_Lock: return VK_SCROLL;
    case GDK_KEY_Pause: return VK_PAUSE;
    case GDK_KEY_Print: return VK_SNAPSHOT;
    case GDK_KEY_KP_Add: return VK_ADD;
    case GDK_KEY_KP_Subtract: return VK_SUBTRACT;
    case GDK_KEY_KP_Multiply: return VK_MULTIPLY;
    case GDK_KEY_KP_Divide: return VK_DIVIDE;
    case GDK_KEY_KP_Decimal: return VK_DECIMAL;
    // Only unshifted punctuation is listed. Shift+; types a colon, which has no entry;
    // VirtualKeyOf finds the key because it looks up the base symbol, the semicolon, first.
    case GDK_KEY_semicolon: return VK_OEM_1;
    case GDK_KEY_equal: return VK_OEM_PLUS;
    case GDK_KEY_comma: return VK_OEM_COMMA;
    case GDK_KEY_minus: return VK_OEM_MINUS;
    case GDK_KEY_period: return VK_OEM_PERIOD;
    case GDK_KEY_slash: return VK_OEM_2;
    case GDK_KEY_grave: return VK_OEM_3;
    case GDK_KEY_bracketleft: return VK_OEM_4;
    case GDK_KEY_backslash: return VK_OEM_5;
    case GDK_KEY_bracketright: return VK_OEM_6;
    case GDK_KEY_apostrophe: return VK_OEM_7;
    case GDK_KEY_Back: return VK_BROWSER_BACK;
    case GDK_KEY_Forward: return VK_BROWSER_FORWARD;
    case GDK_KEY_Refresh:
    case GDK_KEY_Reload: return VK_BROWSER_REFRESH;
    default: return 0;
  }
}

}  // namespace

int VirtualKeyOf(const GdkEventKey& event) {
  // A keypad key is what Num Lock made it (a digit or a movement key), as
  // on Windows; its unshifted symbol would always be the movement key.
  if (event.keyval >= GDK_KEY_KP_Space && event.keyval <= GDK_KEY_KP_9) return VirtualKeyOfSymbol(event.keyval);
  // The symbol the key gives without modifiers in the first group.
  guint base = 0;
  // Group 0 is the first configured layout. With a Latin layout first and a Cyrillic one active, a
  // letter key still yields its Latin letter, so shortcuts keep working.
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event.window));
  if (keymap != nullptr &&
      gdk_keymap_translate_keyboard_state(keymap, event.hardware_keycode, static_cast<GdkModifierType>(0), 0, &base,
                                          nullptr, nullptr, nullptr)) {
    if (const int vk = VirtualKeyOfSymbol(base)) return vk;
  }
  // Reached when the base symbol has no entry. On a French layout the unshifted digit key gives an
  // ampersand, which is not listed, but with Shift held the typed symbol is 1 and gives '1'.
  return VirtualKeyOfSymbol(event.keyval);
}

wchar_t CharacterOf(const GdkEventKey& event) {
  const guint32 code = gdk_keyval_to_unicode(event.keyval);
  // 0 means the key types nothing, as with arrows or Shift. Surrogates and values beyond Unicode's
  // range are turned into 0 as well, so a caller gets either a valid code point or nothing.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return static_cast<wchar_t>(code);
}

// GDK gives the state as it was just before the event: a left press does not yet include
// LeftButton, and its release still does. Bits without a counterpart here, such as Caps Lock, are
// dropped.
Modifiers ModifiersOf(guint state) {
  Modifiers held = Modifiers::None;
  if ((state & GDK_SHIFT_MASK) != 0) held = held | Modifiers::Shift;
  if ((state & GDK_CONTROL_MASK) != 0) held = held | Modifiers::Control;
  if ((state & GDK_MOD1_MASK) != 0) held = held | Modifiers::Alt;
  if ((state & GDK_BUTTON1_MASK) != 0) held = held | Modifiers::LeftButton;
  if ((state & GDK_BUTTON2_MASK) != 0) held = held | Modifiers::MiddleButton;
  if ((state & GDK_BUTTON3_MASK) != 0) held = held | Modifiers::RightButton;
  return held;
}

}  // namespace win32::gtk
