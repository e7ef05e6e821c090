// The headless user: moves the pointer, holds keys, and reports each action
// through the display's inbound calls, as a real display backend would.
#include <windows.h>

#include "display/tray_state.h"
#include "input/input_state.h"
#include "win32/display_events.h"
#include "win32/testing/headless_user.h"
#include "window/window_ops.h"

namespace win32::user {
namespace {

// The order matters: KeyDown presses from first to last and KeyUp releases from last to first, so
// modifiers nest as on a real keyboard.
constexpr std::pair<Modifiers, int> kModifierKeys[] = {
    {Modifiers::Control, VK_CONTROL}, {Modifiers::Shift, VK_SHIFT}, {Modifiers::Alt, VK_MENU}};

// What the user holds now, as a backend reads it from its own event.
Modifiers Held() {
  static constexpr std::pair<Modifiers, int> kHeld[] = {
      {Modifiers::Shift, VK_SHIFT},         {Modifiers::Control, VK_CONTROL},
      {Modifiers::Alt, VK_MENU},            {Modifiers::LeftButton, VK_LBUTTON},
      {Modifiers::RightButton, VK_RBUTTON}, {Modifiers::MiddleButton, VK_MBUTTON},
  };
  // One snapshot serves all the tests, so the result describes a single moment.
  const detail::KeySnapshot keys = detail::UserKeys();
  Modifiers held = Modifiers::None;
  for (const auto& [modifier, vk] : kHeld) {
    if (keys.test(static_cast<std::size_t>(vk))) held = held | modifier;
  }
  return held;
}

// Lets a caller state wheel modifiers as MK_ flags; bits outside these five are ignored.
Modifiers FromMouseKeys(WORD mouse_keys) {
  Modifiers held = Modifiers::None;
  if ((mouse_keys & MK_SHIFT) != 0) held = held | Modifiers::Shift;
  if ((mouse_keys & MK_CONTROL) != 0) held = held | Modifiers::Control;
  if ((mouse_keys & MK_LBUTTON) != 0) held = held | Modifiers::LeftButton;
  if ((mouse_keys & MK_RBUTTON) != 0) held = held | Modifiers::RightButton;
  if ((mouse_keys & MK_MBUTTON) != 0) held = held | Modifiers::MiddleButton;
  return held;
}

// Puts the pointer over the point; false for a window that is not live.
bool PointAt(HWND hwnd, int x, int y) {
  POINT screen{x, y};
  // Both checks precede the cursor move, so a refused window leaves the pointer where it was. The
  // desktop is refused too, since InputThreadOf gives 0 for it.
  if (detail::InputThreadOf(hwnd) == 0 || !ClientToScreen(hwnd, &screen)) return false;
  Display().MoveCursor(screen);
  return true;
}

// Null selects the focus window, which may itself be null. A dead handle gives null and does not
// fall back to the focus, so keys meant for it cannot land elsewhere.
HWND KeyTarget(HWND hwnd) {
  if (hwnd != nullptr) return detail::InputThreadOf(hwnd) != 0 ? hwnd : nullptr;
  auto lock = detail::LockWindows();
  return detail::Windows().focus;
}

}  // namespace

// The point is in client coordinates; only the cursor position is converted to the screen.
bool MoveTo(HWND hwnd, int x, int y) {
  return PointAt(hwnd, x, y) && events::PointerMoved(hwnd, POINT{x, y}, Held());
}

// Each step runs only if the one before was accepted, so a refused press sends no release. Held()
// is read afresh for each report.
bool ClickAt(HWND hwnd, int x, int y, MouseButton button) {
  if (!MoveTo(hwnd, x, y)) return false;
  return events::ButtonPressed(hwnd, POINT{x, y}, button, Held()) &&
         events::ButtonReleased(hwnd, POINT{x, y}, button, Held());
}

bool RightClickAt(HWND hwnd, int x, int y) { return ClickAt(hwnd, x, y, MouseButton::Right); }

// Follows the Windows sequence of down, up, double-click, up: the double-click report stands in
// for the second press, so it needs its own release.
bool DoubleClickAt(HWND hwnd, int x, int y) {
  if (!ClickAt(hwnd, x, y, MouseButton::Left)) return false;
  return events::DoubleClicked(hwnd, POINT{x, y}, MouseButton::Left, Held()) &&
         events::ButtonReleased(hwnd, POINT{x, y}, MouseButton::Left, Held());
}

// Moves the cursor without reporting a pointer move, then adds the caller's flags to what is
// already held.
bool Wheel(HWND hwnd, int x, int y, int delta, WORD held) {
  return PointAt(hwnd, x, y) && events::WheelTurned(hwnd, POINT{x, y}, delta, Held() | FromMouseKeys(held));
}

// Only modifiers not yet held are pressed, ahead of the key itself. Their results are ignored, so
// the answer tells only whether the main key was accepted. The code must lie in 1 to 0xFF, checked
// before anything is pressed.
bool KeyDown(HWND hwnd, int vk, Modifiers modifiers) {
  const HWND target = KeyTarget(hwnd);
  if (target == nullptr || vk <= 0 || vk > 0xFF) return false;
  for (const auto& [modifier, modifier_vk] : kModifierKeys) {
    if (Has(modifiers, modifier) && !IsKeyHeld(modifier_vk)) events::KeyPressed(target, modifier_vk, 0, Held());
  }
  return events::KeyPressed(target, vk, 0, Held());
}

// Releases the key first, then the modifiers: Control+Shift+A goes up as A, Shift, Control. A
// listed modifier is released even if an earlier call pressed it. Once the arguments pass, the
// result is true whatever the reports answer.
bool KeyUp(HWND hwnd, int vk, Modifiers modifiers) {
  const HWND target = KeyTarget(hwnd);
  if (target == nullptr || vk <= 0 || vk > 0xFF) return false;
  events::KeyReleased(target, vk, Held());
  for (auto it = std::rbegin(kModifierKeys); it != std::rend(kModifierKeys); ++it) {
    if (Has(modifiers, it->first) && IsKeyHeld(it->second)) events::KeyReleased(target, it->second, Held());
  }
  return true;
}

bool PressKey(HWND hwnd, int vk, Modifiers modifiers) {
  return KeyDown(hwnd, vk, modifiers) && KeyUp(hwnd, vk, modifiers);
}

// The top bit means down now; the low bit, about presses since an earlier call, is masked away.
bool IsKeyHeld(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

void ReleaseAllKeys() { detail::ReleaseUserKeys(); }

// Acts on the front icon, the one registered longest, as new icons are appended.
bool SendTrayMouseMessage(UINT mouse_message) {
  const auto icons = detail::TrayIconsNow();
  if (icons.empty()) return false;
  return events::TrayIconMouse(icons.front().hwnd, icons.front().id, mouse_message);
}

bool ClickTrayIcon(MouseButton button) {
  const auto icons = detail::TrayIconsNow();
  if (icons.empty()) return false;
  const TrayIcon& icon = icons.front();
  switch (button) {
    case MouseButton::Left: return events::TrayIconActivated(icon.hwnd, icon.id);
    case MouseButton::Right: return events::TrayMenuRequested(icon.hwnd, icon.id);
    // The middle button has no combined report as the other two do, so its down and up are sent
    // one by one.
    case MouseButton::Middle:
      return events::TrayIconMouse(icon.hwnd, icon.id, WM_MBUTTONDOWN) &&
             events::TrayIconMouse(icon.hwnd, icon.id, WM_MBUTTONUP);
  }
  return false;
}

}  // namespace win32::user
