// Korvel extension for tests: a user in front of the headless display. Each
// action moves the pointer or presses keys, then reports what happened
// through win32/display_events.h exactly as a real display backend would, so
// the messages come from the same code as real input: input messages in the
// target window's thread queue (behind posted messages, as real input is),
// delivered when that thread next runs its loop. Coordinates are client
// coordinates of `hwnd`, except that WM_MOUSEWHEEL carries screen coordinates
// as Windows does.
#pragma once

#include "win32/display_events.h"
#include "win32/types.h"

namespace win32::user {

using win32::Has;
using win32::Modifiers;
using win32::MouseButton;

// Each returns false (and queues nothing) when the window is not valid.
bool MoveTo(HWND hwnd, int x, int y);
// WM_MOUSEMOVE, button down, button up.
bool ClickAt(HWND hwnd, int x, int y, MouseButton button = MouseButton::Left);
bool RightClickAt(HWND hwnd, int x, int y);
// Down, up, WM_LBUTTONDBLCLK (a second down when the class lacks CS_DBLCLKS), up.
bool DoubleClickAt(HWND hwnd, int x, int y);
// WM_MOUSEWHEEL: `held` MK_* bits in the low word of wParam, `delta` in the
// high word; MK_CONTROL / MK_SHIFT also show in GetKeyState for the message.
bool Wheel(HWND hwnd, int x, int y, int delta, WORD held = 0);

// Keys go to `hwnd`, or to the focus window when `hwnd` is null. Modifier
// keys are pressed first (their own key-down messages), released last; with
// Alt held the messages are WM_SYSKEYDOWN / WM_SYSKEYUP.
bool KeyDown(HWND hwnd, int vk, Modifiers modifiers = Modifiers::None);
bool KeyUp(HWND hwnd, int vk, Modifiers modifiers = Modifiers::None);
bool PressKey(HWND hwnd, int vk, Modifiers modifiers = Modifiers::None);
bool IsKeyHeld(int vk);
void ReleaseAllKeys();

// Posts the first tray icon's callback message with the button's down then up
// message in lParam (wParam = the icon's id). False when there is no icon or
// it has no callback message.
bool ClickTrayIcon(MouseButton button = MouseButton::Left);
// Posts one mouse message (for example WM_MOUSEMOVE) from the first tray icon.
bool SendTrayMouseMessage(UINT mouse_message);

}  // namespace win32::user
