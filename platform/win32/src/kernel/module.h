// The executable this process runs.
#pragma once

#include <string>

#include "win32/types.h"

namespace win32::detail {

// The main module's fixed handle (the classic image base).
HINSTANCE MainModule();
// Absolute POSIX path of the executable; empty if the system cannot tell.
std::string ExecutablePath();
// Its directory, without a trailing slash.
std::string ExecutableDirectory();

}  // namespace win32::detail
