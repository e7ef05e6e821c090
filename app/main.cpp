// The executable's C entry point hands over to the Windows-style entry.
#include <windows.h>

#include "app/win_main.h"
#include "win32/end_session.h"

int main() {
  // A request to end (a signal) reaches the program's windows as the end of
  // the session, so that it closes its browsers and its tray icon first.
  win32::EndSessionOnSignals();
  return wWinMain(::GetModuleHandleW(nullptr), nullptr, ::GetCommandLineW(), SW_SHOWDEFAULT);
}
