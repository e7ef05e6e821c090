// The executable's C entry point hands over to the Windows-style entry.
#include <windows.h>

#include "app/win_main.h"

int main() {
  return wWinMain(::GetModuleHandleW(nullptr), nullptr, ::GetCommandLineW(), SW_SHOWDEFAULT);
}
