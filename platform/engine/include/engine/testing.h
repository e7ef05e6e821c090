// Korvel extension for tests of the engine's runtime.
#pragma once

#include <string>

namespace engine::testing {

// Makes the engine read `command_line` as the process's command line instead
// of GetCommandLineW() (CefExecuteProcess, CefInitialize and the global
// command line before them).
void SetProcessCommandLine(const std::wstring& command_line);
// Back to GetCommandLineW().
void ClearProcessCommandLine();

// Shuts the engine down if it runs (call on the UI thread), then forgets the
// global command line, the UI thread, the backend and the command-line
// override, so the next test starts from a fresh process state.
void ResetForTesting();

}  // namespace engine::testing
