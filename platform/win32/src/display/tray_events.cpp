// Inbound notification-area reports: the icon's callback message, posted to
// the window that added the icon.
#include <windows.h>

#include "display/tray_state.h"
#include "win32/display_events.h"

namespace win32::events {

bool TrayIconMouse(HWND hwnd, UINT id, UINT mouse_message) {
  for (const TrayIcon& icon : detail::TrayIconsNow()) {
    if (icon.hwnd != hwnd || icon.id != id) continue;
    if (icon.callback_message == 0) return false;
    return PostMessageW(icon.hwnd, icon.callback_message, icon.id, static_cast<LPARAM>(mouse_message)) != FALSE;
  }
  return false;
}

bool TrayIconActivated(HWND hwnd, UINT id) {
  return TrayIconMouse(hwnd, id, WM_LBUTTONDOWN) && TrayIconMouse(hwnd, id, WM_LBUTTONUP);
}

bool TrayMenuRequested(HWND hwnd, UINT id) {
  return TrayIconMouse(hwnd, id, WM_RBUTTONDOWN) && TrayIconMouse(hwnd, id, WM_RBUTTONUP);
}

}  // namespace win32::events
