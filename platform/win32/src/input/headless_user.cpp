// The headless user: turns actions into input events in the target window's
// thread queue, as a real pointer and keyboard would.
#include <windows.h>

#include "win32/headless_user.h"
#include "display/tray_state.h"
#include "input/input_state.h"
#include "queue/queue_registry.h"
#include "window/window_ops.h"

namespace win32::user {
namespace {

using detail::InputEvent;
using detail::KeySnapshot;

struct ButtonMessages {
  int vk;
  UINT down;
  UINT up;
  UINT double_click;
};

ButtonMessages MessagesOf(MouseButton button) {
  switch (button) {
    case MouseButton::Right: return {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
    case MouseButton::Middle: return {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
    default: return {VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
  }
}

// The thread of a live window, or 0.
DWORD ThreadOf(HWND hwnd) {
  auto lock = detail::LockWindows();
  const detail::Window* window = detail::FindWindowQuiet(hwnd);
  return window == nullptr || window->is_desktop ? 0 : window->thread_id;
}

void Queue(HWND hwnd, InputEvent event) {
  const DWORD thread = ThreadOf(hwnd);
  if (thread == 0) return;
  event.hwnd = hwnd;
  event.time = GetTickCount();
  detail::QueueForThread(thread, true)->PostInput(std::move(event));
}

bool ToScreen(HWND hwnd, int x, int y, POINT& screen) {
  screen = POINT{x, y};
  return ThreadOf(hwnd) != 0 && ClientToScreen(hwnd, &screen);
}

void QueueMouse(HWND hwnd, UINT message, POINT screen, const KeySnapshot& keys, WPARAM high = 0) {
  InputEvent event;
  event.message = message;
  event.screen = screen;
  event.keys = keys;
  event.wparam = detail::MouseKeyFlags(keys) | (high << 16);
  Queue(hwnd, std::move(event));
}

void Button(HWND hwnd, POINT screen, int vk, UINT message, bool down) {
  detail::SetUserKey(vk, down);
  QueueMouse(hwnd, message, screen, detail::UserKeys());
}

HWND KeyTarget(HWND hwnd) {
  if (hwnd != nullptr) return ThreadOf(hwnd) != 0 ? hwnd : nullptr;
  auto lock = detail::LockWindows();
  return detail::Windows().focus;
}

// Key data of WM_KEYDOWN & co: repeat count, context and transition bits.
LPARAM KeyData(bool alt, bool was_down, bool up) {
  LPARAM data = 1;
  if (alt) data |= LPARAM{1} << 29;
  if (was_down) data |= LPARAM{1} << 30;
  if (up) data |= LPARAM{1} << 31;
  return data;
}

void QueueKey(HWND target, int vk, bool down) {
  const KeySnapshot before = detail::UserKeys();
  const bool was_down = before.test(static_cast<std::size_t>(vk));
  detail::SetUserKey(vk, down);
  const KeySnapshot after = detail::UserKeys();
  const bool alt = before.test(VK_MENU) || after.test(VK_MENU);
  const bool control = before.test(VK_CONTROL);
  // Alt turns keys into system keys, unless Ctrl is held too; F10 always is.
  const bool system = (alt && !control) || vk == VK_F10;
  InputEvent event;
  event.message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  event.wparam = static_cast<WPARAM>(vk);
  event.lparam = KeyData(alt && system, was_down || !down, !down);
  event.keys = after;
  POINT cursor{};
  GetCursorPos(&cursor);
  event.screen = cursor;
  Queue(target, std::move(event));
}

constexpr std::pair<Modifiers, int> kModifierKeys[] = {
    {Modifiers::Control, VK_CONTROL}, {Modifiers::Shift, VK_SHIFT}, {Modifiers::Alt, VK_MENU}};

}  // namespace

bool MoveTo(HWND hwnd, int x, int y) {
  POINT screen{};
  if (!ToScreen(hwnd, x, y, screen)) return false;
  Display().MoveCursor(screen);
  QueueMouse(hwnd, WM_MOUSEMOVE, screen, detail::UserKeys());
  return true;
}

bool ClickAt(HWND hwnd, int x, int y, MouseButton button) {
  if (!MoveTo(hwnd, x, y)) return false;
  POINT screen{};
  ToScreen(hwnd, x, y, screen);
  const ButtonMessages messages = MessagesOf(button);
  Button(hwnd, screen, messages.vk, messages.down, true);
  Button(hwnd, screen, messages.vk, messages.up, false);
  return true;
}

bool RightClickAt(HWND hwnd, int x, int y) { return ClickAt(hwnd, x, y, MouseButton::Right); }

bool DoubleClickAt(HWND hwnd, int x, int y) {
  if (!ClickAt(hwnd, x, y, MouseButton::Left)) return false;
  POINT screen{};
  ToScreen(hwnd, x, y, screen);
  const bool double_clicks = (GetClassLongPtrW(hwnd, GCL_STYLE) & CS_DBLCLKS) != 0;
  Button(hwnd, screen, VK_LBUTTON, double_clicks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, true);
  Button(hwnd, screen, VK_LBUTTON, WM_LBUTTONUP, false);
  return true;
}

bool Wheel(HWND hwnd, int x, int y, int delta, WORD held) {
  POINT screen{};
  if (!ToScreen(hwnd, x, y, screen)) return false;
  Display().MoveCursor(screen);
  KeySnapshot keys = detail::UserKeys();
  if ((held & MK_CONTROL) != 0) keys.set(VK_CONTROL);
  if ((held & MK_SHIFT) != 0) keys.set(VK_SHIFT);
  if ((held & MK_LBUTTON) != 0) keys.set(VK_LBUTTON);
  if ((held & MK_RBUTTON) != 0) keys.set(VK_RBUTTON);
  if ((held & MK_MBUTTON) != 0) keys.set(VK_MBUTTON);
  InputEvent event;
  event.message = WM_MOUSEWHEEL;
  event.screen = screen;
  event.keys = keys;
  event.wparam = MAKEWPARAM(detail::MouseKeyFlags(keys) | held, static_cast<WORD>(static_cast<SHORT>(delta)));
  Queue(hwnd, std::move(event));
  return true;
}

bool KeyDown(HWND hwnd, int vk, Modifiers modifiers) {
  const HWND target = KeyTarget(hwnd);
  if (target == nullptr || vk <= 0 || vk > 0xFF) return false;
  for (const auto& [modifier, modifier_vk] : kModifierKeys) {
    if (Has(modifiers, modifier) && !IsKeyHeld(modifier_vk)) QueueKey(target, modifier_vk, true);
  }
  QueueKey(target, vk, true);
  return true;
}

bool KeyUp(HWND hwnd, int vk, Modifiers modifiers) {
  const HWND target = KeyTarget(hwnd);
  if (target == nullptr || vk <= 0 || vk > 0xFF) return false;
  QueueKey(target, vk, false);
  for (auto it = std::rbegin(kModifierKeys); it != std::rend(kModifierKeys); ++it) {
    if (Has(modifiers, it->first) && IsKeyHeld(it->second)) QueueKey(target, it->second, false);
  }
  return true;
}

bool PressKey(HWND hwnd, int vk, Modifiers modifiers) {
  return KeyDown(hwnd, vk, modifiers) && KeyUp(hwnd, vk, modifiers);
}

bool IsKeyHeld(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

void ReleaseAllKeys() { detail::ReleaseUserKeys(); }

bool SendTrayMouseMessage(UINT mouse_message) {
  const auto icons = detail::TrayIconsNow();
  if (icons.empty() || icons.front().callback_message == 0) return false;
  const TrayIcon& icon = icons.front();
  return PostMessageW(icon.hwnd, icon.callback_message, icon.id, static_cast<LPARAM>(mouse_message)) != FALSE;
}

bool ClickTrayIcon(MouseButton button) {
  const ButtonMessages messages = MessagesOf(button);
  return SendTrayMouseMessage(messages.down) && SendTrayMouseMessage(messages.up);
}

}  // namespace win32::user
