/*
 * Widens a UTF-8 message behind a fixed prefix and emits it with one OutputDebugStringW call.
 */
#include "tray/tray_debug.h"

#include <windows.h>

#include "win32/utf.h"

namespace win32::gtk {

void TrayDebugLine(const std::string& text) {
  const std::wstring line = L"Tray: " + win32::utf::Utf8ToWideLenient(text);
  ::OutputDebugStringW(line.c_str());
}

}  // namespace win32::gtk
