// Korvel extension: what the desktop did, as a display backend reports it.
// The layer turns each report into the Windows messages a real desktop would
// give, in Windows' order, once; a backend never posts or sends window
// messages itself. The headless test user goes through these same calls, so
// tests and real input take one path.
//
// Pointer and key reports are queued as input in the window's thread queue
// and become messages when that thread reads its queue (hit testing,
// activation on click, capture and WM_SETCURSOR happen then). Window manager
// reports (moves, activation, focus) send their messages on the window's
// thread: at once when reported there, else through a task posted to it.
// Each call answers false, and does nothing, for a window that is not live.
#pragma once

#include "win32/display_backend.h"
#include "win32/types.h"

namespace win32 {

// Keys and buttons held when an event happened, not counting the event's own
// change (the pressed button or key is added by the layer).
enum class Modifiers : unsigned {
  None = 0,
  Shift = 1,
  Control = 2,
  Alt = 4,
  LeftButton = 8,
  RightButton = 16,
  MiddleButton = 32,
};
constexpr Modifiers operator|(Modifiers a, Modifiers b) {
  return static_cast<Modifiers>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool Has(Modifiers set, Modifiers one) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(one)) != 0;
}

enum class MouseButton { Left, Right, Middle };

}  // namespace win32

namespace win32::events {

// Window manager.
// The user asked to close the top-level window (its close button, the window
// manager's menu): WM_SYSCOMMAND/SC_CLOSE is posted, whose default handling
// sends WM_CLOSE. False for a class with CS_NOCLOSE or a disabled window.
bool CloseRequested(HWND hwnd);
// The desktop minimised, maximised or restored the top-level window itself
// (its taskbar entry, a keyboard shortcut): WM_SYSCOMMAND with SC_MINIMIZE,
// SC_MAXIMIZE or SC_RESTORE is posted, whose default handling changes the
// window's state, as the caption's buttons would. False for a hidden state,
// or when the window is in that state already.
bool ShowStateChanged(HWND hwnd, ShowState state);
// The window manager moved or resized the window to `rect` (screen
// coordinates): WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE
// as SetWindowPos gives them; the window may still limit its size, and the
// backend then hears of the rectangle the window kept.
bool Configured(HWND hwnd, const RECT& rect);
// Part of the window (client coordinates; null: all of it) must be drawn
// again: it becomes invalid and WM_PAINT follows when the queue is read.
bool Exposed(HWND hwnd, const RECT* area);
// The top-level window became (or stopped being) the active window:
// WM_NCACTIVATE / WM_ACTIVATE and the focus moves that follow.
bool Activated(HWND hwnd, bool active);
// The window gained or lost the keyboard focus: WM_SETFOCUS / WM_KILLFOCUS.
// Gaining it keeps a focus already inside the window where it is.
bool FocusChanged(HWND hwnd, bool focused);

// Pointer. `client` is in client coordinates of `hwnd`, the window the
// pointer is over (or grabbed by).
bool PointerMoved(HWND hwnd, POINT client, Modifiers held);
// WM_xBUTTONDOWN / WM_xBUTTONUP with MK_* bits in wParam, preceded by a
// WM_MOUSEMOVE when the pointer was last reported elsewhere.
bool ButtonPressed(HWND hwnd, POINT client, MouseButton button, Modifiers held);
bool ButtonReleased(HWND hwnd, POINT client, MouseButton button, Modifiers held);
// Reported in place of the second press of a double click:
// WM_xBUTTONDBLCLK when the window's class has CS_DBLCLKS, else a plain press.
bool DoubleClicked(HWND hwnd, POINT client, MouseButton button, Modifiers held);
// WM_MOUSEWHEEL with the held keys in the low word of wParam and `delta`
// (WHEEL_DELTA per notch, positive away from the user) in the high word.
bool WheelTurned(HWND hwnd, POINT client, int delta, Modifiers held);
// The pointer left the top-level window `hwnd` (and its children) for a place
// outside the program's windows, or the window went away under it: a window
// of it that asked TrackMouseEvent for TME_LEAVE gets WM_MOUSELEAVE.
bool PointerLeft(HWND hwnd);

// Keyboard. Keys go to `hwnd`, or to the focus window when `hwnd` is null
// (what a backend normally passes). With Alt held (and not Control), or for
// F10, they are system keys. `character` is what the key types on the
// user's layout (0: none or unknown); TranslateMessage posts it as WM_CHAR,
// falling back to a US layout when it is 0 and using control characters
// while Control is held.
bool KeyPressed(HWND hwnd, int vk, wchar_t character, Modifiers held);
bool KeyReleased(HWND hwnd, int vk, Modifiers held);

// Notification area. Each posts the icon's callback message (wParam: the
// icon's id, lParam: the mouse message); false when the icon does not exist
// or has no callback message.
// A left click on the icon: WM_LBUTTONDOWN then WM_LBUTTONUP.
bool TrayIconActivated(HWND hwnd, UINT id);
// The icon's menu was asked for (a right click): WM_RBUTTONDOWN then WM_RBUTTONUP.
bool TrayMenuRequested(HWND hwnd, UINT id);
// Any other pointer event over the icon, as its mouse message.
bool TrayIconMouse(HWND hwnd, UINT id, UINT mouse_message);

}  // namespace win32::events
