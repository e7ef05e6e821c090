#include "key_events.h"

#include <windows.h>

#include <algorithm>

#include "client_handlers.h"
#include "input_state.h"
#include "user_actions.h"
#include "win32/gtk_keys.h"

namespace korvel::webkit {
namespace {

// Presses still awaited back from WebKit; older ones were handled by the page.
constexpr size_t kMaxPassedKeys = 32;

bool IsKeypadKeyval(guint keyval) { return keyval >= GDK_KEY_KP_Space && keyval <= GDK_KEY_KP_9; }

// The modifier a modifier key itself stands for: a key's state lists the
// modifiers held before it, but the engine reports Shift down while Shift
// goes down, and no longer while it comes up.
std::uint32_t OwnModifierOf(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Shift_L: return EVENTFLAG_SHIFT_DOWN | EVENTFLAG_IS_LEFT;
    case GDK_KEY_Shift_R: return EVENTFLAG_SHIFT_DOWN | EVENTFLAG_IS_RIGHT;
    case GDK_KEY_Control_L: return EVENTFLAG_CONTROL_DOWN | EVENTFLAG_IS_LEFT;
    case GDK_KEY_Control_R: return EVENTFLAG_CONTROL_DOWN | EVENTFLAG_IS_RIGHT;
    case GDK_KEY_Alt_L: return EVENTFLAG_ALT_DOWN | EVENTFLAG_IS_LEFT;
    case GDK_KEY_Alt_R: return EVENTFLAG_ALT_DOWN | EVENTFLAG_IS_RIGHT;
    case GDK_KEY_Super_L: return EVENTFLAG_IS_LEFT;
    case GDK_KEY_Super_R: return EVENTFLAG_IS_RIGHT;
    default: return EVENTFLAG_NONE;
  }
}

std::uint32_t ModifiersOf(const GdkEventKey& event) {
  std::uint32_t flags = EVENTFLAG_NONE;
  if (event.state & GDK_SHIFT_MASK) flags |= EVENTFLAG_SHIFT_DOWN;
  if (event.state & GDK_CONTROL_MASK) flags |= EVENTFLAG_CONTROL_DOWN;
  if (event.state & GDK_MOD1_MASK) flags |= EVENTFLAG_ALT_DOWN;
  if (event.state & GDK_LOCK_MASK) flags |= EVENTFLAG_CAPS_LOCK_ON;
  if (event.state & GDK_MOD2_MASK) flags |= EVENTFLAG_NUM_LOCK_ON;
  if (event.state & GDK_BUTTON1_MASK) flags |= EVENTFLAG_LEFT_MOUSE_BUTTON;
  if (event.state & GDK_BUTTON2_MASK) flags |= EVENTFLAG_MIDDLE_MOUSE_BUTTON;
  if (event.state & GDK_BUTTON3_MASK) flags |= EVENTFLAG_RIGHT_MOUSE_BUTTON;
  if (IsKeypadKeyval(event.keyval)) flags |= EVENTFLAG_IS_KEY_PAD;
  const std::uint32_t own = OwnModifierOf(event.keyval);
  const std::uint32_t held = own & (EVENTFLAG_SHIFT_DOWN | EVENTFLAG_CONTROL_DOWN | EVENTFLAG_ALT_DOWN);
  flags |= own & (EVENTFLAG_IS_LEFT | EVENTFLAG_IS_RIGHT);
  if (event.type == GDK_KEY_PRESS) {
    flags |= held;
  } else {
    flags &= ~held;
  }
  return flags;
}

// The character of the key on the layout without Ctrl and Alt (Shift kept).
char16 UnmodifiedCharacterOf(const GdkEventKey& event) {
  guint keyval = event.keyval;
  GdkKeymap* keymap = event.window != nullptr ? gdk_keymap_get_for_display(gdk_window_get_display(event.window))
                                              : gdk_keymap_get_for_display(gdk_display_get_default());
  const auto kept = static_cast<GdkModifierType>(event.state & (GDK_SHIFT_MASK | GDK_LOCK_MASK | GDK_MOD2_MASK));
  guint translated = 0;
  if (keymap != nullptr && gdk_keymap_translate_keyboard_state(keymap, event.hardware_keycode, kept, event.group,
                                                               &translated, nullptr, nullptr, nullptr)) {
    keyval = translated;
  }
  const guint32 code = gdk_keyval_to_unicode(keyval);
  return code > 0 && code <= 0xFFFF && (code < 0xD800 || code > 0xDFFF) ? static_cast<char16>(code) : 0;
}

// The native message the key would be on Windows, for handlers that read it.
MSG NativeMessageOf(HWND window, const CefKeyEvent& key) {
  MSG message{};
  message.hwnd = window;
  switch (key.type) {
    case KEYEVENT_RAWKEYDOWN:
    case KEYEVENT_KEYDOWN:
      message.message = key.is_system_key ? WM_SYSKEYDOWN : WM_KEYDOWN;
      message.wParam = static_cast<WPARAM>(key.windows_key_code);
      break;
    case KEYEVENT_KEYUP:
      message.message = key.is_system_key ? WM_SYSKEYUP : WM_KEYUP;
      message.wParam = static_cast<WPARAM>(key.windows_key_code);
      break;
    case KEYEVENT_CHAR:
      message.message = key.is_system_key ? WM_SYSCHAR : WM_CHAR;
      message.wParam = static_cast<WPARAM>(key.character);
      break;
  }
  message.lParam = static_cast<LPARAM>(key.native_key_code);
  return message;
}

// Shows one key event to the handler; true when it was consumed. A handler
// that closed the browser meanwhile consumed it too: the page is gone.
bool Consumed(WebKitBrowser* browser, const CefRefPtr<CefKeyboardHandler>& handler, const CefKeyEvent& key) {
  MSG native = NativeMessageOf(browser->window(), key);
  bool is_keyboard_shortcut = false;
  // A key the handler calls one of its shortcuts is still offered to its
  // OnKeyEvent, which is where the handler acts on shortcuts it let through.
  if (handler->OnPreKeyEvent(browser, key, &native, &is_keyboard_shortcut)) return true;
  if (!browser->IsAlive() || browser->view() == nullptr) return true;
  if (handler->OnKeyEvent(browser, key, &native)) return true;
  return !browser->IsAlive() || browser->view() == nullptr;
}

PassedKey PassedKeyOf(const GdkEventKey& event) {
  return PassedKey{event.keyval, event.hardware_keycode, event.state, event.time};
}

// True when `event` is WebKit handing back a press it had been given (the
// page did not handle it): it goes on through GTK without being shown to the
// handler twice. Presses given before it were handled by the page.
bool IsReturnedPress(InputState& state, const GdkEventKey& event) {
  const auto found = std::find(state.passed_keys.begin(), state.passed_keys.end(), PassedKeyOf(event));
  if (found == state.passed_keys.end()) return false;
  state.passed_keys.erase(state.passed_keys.begin(), found + 1);
  return true;
}

void RememberPassed(InputState& state, const GdkEventKey& event) {
  state.passed_keys.push_back(PassedKeyOf(event));
  while (state.passed_keys.size() > kMaxPassedKeys) state.passed_keys.pop_front();
}

gboolean OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer data) {
  WebKitBrowser* browser = Of(data);
  WebKitWebView* view = WEBKIT_WEB_VIEW(widget);
  InputState& state = InputStateOf(view);
  if (IsReturnedPress(state, *event)) return FALSE;
  if (!browser->IsAlive()) return TRUE;
  CefRefPtr<CefBrowser> keep(browser);
  if (CefRefPtr<CefKeyboardHandler> handler = KeyboardHandlerOf(browser)) {
    if (Consumed(browser, handler, KeyEventOf(*event, KEYEVENT_RAWKEYDOWN, state.editable_focused))) return TRUE;
    if (TypedCharacterOf(*event) != 0 &&
        Consumed(browser, handler, KeyEventOf(*event, KEYEVENT_CHAR, InputStateOf(view).editable_focused))) {
      return TRUE;
    }
  }
  RememberPassed(InputStateOf(view), *event);
  NoteUserAction(view);
  return FALSE;
}

gboolean OnKeyRelease(GtkWidget* widget, GdkEventKey* event, gpointer data) {
  WebKitBrowser* browser = Of(data);
  if (!browser->IsAlive()) return TRUE;
  CefRefPtr<CefBrowser> keep(browser);
  CefRefPtr<CefKeyboardHandler> handler = KeyboardHandlerOf(browser);
  const bool editable = InputStateOf(WEBKIT_WEB_VIEW(widget)).editable_focused;
  return handler && Consumed(browser, handler, KeyEventOf(*event, KEYEVENT_KEYUP, editable));
}

}  // namespace

char16 TypedCharacterOf(const GdkEventKey& event) {
  if (event.keyval == GDK_KEY_Delete || event.keyval == GDK_KEY_KP_Delete) return 0;
  const int vk = win32::gtk::VirtualKeyOf(event);
  if ((event.state & GDK_CONTROL_MASK) && vk >= 'A' && vk <= 'Z') return static_cast<char16>(vk - 'A' + 1);
  const wchar_t character = win32::gtk::CharacterOf(event);
  return character > 0 && character <= 0xFFFF ? static_cast<char16>(character) : 0;
}

CefKeyEvent KeyEventOf(const GdkEventKey& event, cef_key_event_type_t type, bool editable_focused) {
  CefKeyEvent key;
  key.type = type;
  key.modifiers = ModifiersOf(event);
  key.windows_key_code = win32::gtk::VirtualKeyOf(event);
  key.native_key_code = event.hardware_keycode;
  // Alt with a key (and F10 alone) is a system key on Windows: the menu's.
  key.is_system_key = (event.state & GDK_MOD1_MASK) != 0 || key.windows_key_code == VK_F10;
  key.character = type == KEYEVENT_CHAR ? TypedCharacterOf(event) : UnmodifiedCharacterOf(event);
  key.unmodified_character = UnmodifiedCharacterOf(event);
  key.focus_on_editable_field = editable_focused ? 1 : 0;
  return key;
}

void ConnectKeySignals(const CefRefPtr<WebKitBrowser>& browser) {
  GtkWidget* view = GTK_WIDGET(browser->view());
  // Handlers run before the class handler, where WebKit takes the key.
  g_signal_connect(view, "key-press-event", G_CALLBACK(&OnKeyPress), browser.get());
  g_signal_connect(view, "key-release-event", G_CALLBACK(&OnKeyRelease), browser.get());
}

}  // namespace korvel::webkit
