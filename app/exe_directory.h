// Where the executable lives: the base of the cache directory and of the
// installation's local pages.
#pragma once

#include <string>

// The executable's directory with its trailing backslash; set once at start-up
// of the browser process.
extern std::wstring g_exeDirectory;

// The executable's directory, up to and including the last backslash of its
// whole path, however long; empty when the path holds none or cannot be read.
std::wstring GetExeDirectory();
