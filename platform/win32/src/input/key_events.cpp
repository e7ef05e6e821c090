// Inbound key reports: WM_KEYDOWN / WM_KEYUP (or their system forms) in the
// target window's thread queue, with Windows' key data in lParam.
#include <windows.h>

#include "input/input_state.h"
#include "win32/display_events.h"
#include "window/window_ops.h"

namespace win32::detail {
namespace {

HWND KeyTarget(HWND hwnd) {
  if (hwnd != nullptr) return InputThreadOf(hwnd) != 0 ? hwnd : nullptr;
  auto lock = LockWindows();
  return Windows().focus;
}

// Key data of WM_KEYDOWN & co: repeat count, context and transition bits.
LPARAM KeyData(bool alt, bool was_down, bool up) {
  LPARAM data = 1;
  if (alt) data |= LPARAM{1} << 29;
  if (was_down) data |= LPARAM{1} << 30;
  if (up) data |= LPARAM{1} << 31;
  return data;
}

bool Key(HWND hwnd, int vk, bool down, wchar_t character, Modifiers held) {
  const HWND target = KeyTarget(hwnd);
  if (target == nullptr || vk <= 0 || vk > 0xFF) return false;
  const auto key = static_cast<std::size_t>(vk);
  const KeySnapshot before = KeysWith(held);
  const bool was_down = UserKeys().test(key);
  SetUserKey(vk, down);
  KeySnapshot after = before;
  after.set(key, down);
  const bool alt = before.test(VK_MENU) || after.test(VK_MENU);
  const bool control = before.test(VK_CONTROL);
  // Alt turns keys into system keys, unless Ctrl is held too; F10 always is.
  const bool system = (alt && !control) || vk == VK_F10;
  InputEvent event;
  event.message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  event.wparam = static_cast<WPARAM>(vk);
  event.lparam = KeyData(alt && system, was_down || !down, !down);
  event.keys = after;
  event.character = down ? character : 0;
  POINT cursor{};
  GetCursorPos(&cursor);
  event.screen = cursor;
  return QueueInput(target, std::move(event));
}

}  // namespace
}  // namespace win32::detail

namespace win32::events {

bool KeyPressed(HWND hwnd, int vk, wchar_t character, Modifiers held) {
  return detail::Key(hwnd, vk, true, character, held);
}

bool KeyReleased(HWND hwnd, int vk, Modifiers held) { return detail::Key(hwnd, vk, false, 0, held); }

}  // namespace win32::events
