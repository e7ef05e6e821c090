// The window classes the engine makes its own windows of.
#pragma once

#include <windows.h>

namespace engine {

// Registers `name` with `procedure` unless it is registered already. The
// Windows layer forgets classes between engine runs, so a backend asks
// before each window it makes.
bool EnsureWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure);

}  // namespace engine
