// What every inbound input report shares: finding the window's thread and
// queueing the event there, and the key state the event was made with.
#include <windows.h>

#include "input/input_state.h"
#include "queue/queue_registry.h"
#include "window/window_ops.h"

namespace win32::detail {

DWORD InputThreadOf(HWND hwnd) {
  auto lock = LockWindows();
  const Window* window = FindWindowQuiet(hwnd);
  return window == nullptr || window->is_desktop ? 0 : window->thread_id;
}

bool QueueInput(HWND hwnd, InputEvent event) {
  const DWORD thread = InputThreadOf(hwnd);
  if (thread == 0) return false;
  event.hwnd = hwnd;
  event.time = GetTickCount();
  QueueForThread(thread, true)->PostInput(std::move(event));
  return true;
}

KeySnapshot KeysWith(Modifiers held) {
  static constexpr std::pair<Modifiers, int> kHeld[] = {
      {Modifiers::Shift, VK_SHIFT},          {Modifiers::Control, VK_CONTROL},
      {Modifiers::Alt, VK_MENU},             {Modifiers::LeftButton, VK_LBUTTON},
      {Modifiers::RightButton, VK_RBUTTON},  {Modifiers::MiddleButton, VK_MBUTTON},
  };
  KeySnapshot keys = UserKeys();
  for (const auto& [modifier, vk] : kHeld) keys.set(static_cast<std::size_t>(vk), Has(held, modifier));
  return keys;
}

}  // namespace win32::detail
