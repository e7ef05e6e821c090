// Inbound pointer reports: each becomes an input event in the window's thread
// queue, made with the keys and buttons held at that moment.
#include <windows.h>

#include <mutex>
#include <optional>

#include "input/input_state.h"
#include "win32/display_events.h"
#include "window/window_ops.h"

namespace win32::detail {
namespace {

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

// Where the pointer was last reported, so that a press elsewhere first
// reports the move there, as Windows does.
struct LastPointer {
  std::mutex mutex;
  std::optional<POINT> screen;
};

LastPointer& TheLastPointer() {
  static auto* last = new LastPointer;
  return *last;
}

// Records the pointer at `screen`; answers whether it was elsewhere before.
bool PointerArrives(POINT screen) {
  auto& last = TheLastPointer();
  std::lock_guard lock(last.mutex);
  const bool moved = !last.screen || last.screen->x != screen.x || last.screen->y != screen.y;
  last.screen = screen;
  return moved;
}

std::optional<POINT> ToScreen(HWND hwnd, POINT client) {
  if (InputThreadOf(hwnd) == 0) return std::nullopt;
  if (!ClientToScreen(hwnd, &client)) return std::nullopt;
  return client;
}

bool QueueMouse(HWND hwnd, UINT message, POINT screen, const KeySnapshot& keys) {
  InputEvent event;
  event.message = message;
  event.screen = screen;
  event.keys = keys;
  event.wparam = MouseKeyFlags(keys);
  return QueueInput(hwnd, std::move(event));
}

// A press, release or double click: the move there first when needed, then
// the button message with the button's new state in the keys.
bool Button(HWND hwnd, POINT client, MouseButton button, Modifiers held, bool down, bool double_click) {
  const auto screen = ToScreen(hwnd, client);
  if (!screen) return false;
  KeySnapshot keys = KeysWith(held);
  if (PointerArrives(*screen)) QueueMouse(hwnd, WM_MOUSEMOVE, *screen, keys);
  const ButtonMessages messages = MessagesOf(button);
  SetUserKey(messages.vk, down);
  keys.set(static_cast<std::size_t>(messages.vk), down);
  UINT message = down ? messages.down : messages.up;
  if (double_click && (GetClassLongPtrW(hwnd, GCL_STYLE) & CS_DBLCLKS) != 0) message = messages.double_click;
  return QueueMouse(hwnd, message, *screen, keys);
}

}  // namespace

void ForgetPointerReports() {
  auto& last = TheLastPointer();
  std::lock_guard lock(last.mutex);
  last.screen.reset();
}

}  // namespace win32::detail

namespace win32::events {

using namespace win32::detail;

bool PointerMoved(HWND hwnd, POINT client, Modifiers held) {
  const auto screen = ToScreen(hwnd, client);
  if (!screen) return false;
  PointerArrives(*screen);
  return QueueMouse(hwnd, WM_MOUSEMOVE, *screen, KeysWith(held));
}

bool ButtonPressed(HWND hwnd, POINT client, MouseButton button, Modifiers held) {
  return Button(hwnd, client, button, held, true, false);
}

bool ButtonReleased(HWND hwnd, POINT client, MouseButton button, Modifiers held) {
  return Button(hwnd, client, button, held, false, false);
}

bool DoubleClicked(HWND hwnd, POINT client, MouseButton button, Modifiers held) {
  return Button(hwnd, client, button, held, true, true);
}

bool PointerLeft(HWND hwnd) {
  if (!IsLiveWindow(hwnd)) return false;
  PointerLeftTopLevel(GetAncestor(hwnd, GA_ROOT));
  return true;
}

bool WheelTurned(HWND hwnd, POINT client, int delta, Modifiers held) {
  const auto screen = ToScreen(hwnd, client);
  if (!screen) return false;
  InputEvent event;
  event.message = WM_MOUSEWHEEL;
  event.screen = *screen;
  event.keys = KeysWith(held);
  event.wparam = MAKEWPARAM(MouseKeyFlags(event.keys), static_cast<WORD>(static_cast<SHORT>(delta)));
  return QueueInput(hwnd, std::move(event));
}

}  // namespace win32::events
