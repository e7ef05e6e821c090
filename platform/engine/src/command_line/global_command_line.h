// The process's own command line, as the engine keeps it.
#pragma once

#include <string>

#include "command_line/command_line_impl.h"
#include "include/cef_app.h"

namespace engine {

// The text of the process's command line: the test override if set, else
// GetCommandLineW().
std::wstring ProcessCommandLineText();
void SetProcessCommandLineOverride(const std::wstring* command_line);

// The global command line (read-only), filled from the process's command
// line on first use.
CefRefPtr<CommandLineImpl> GlobalCommandLine();
// Refills it in place from the process's command line; with
// `arguments_disabled` only the program is kept.
void RefillGlobalCommandLine(bool arguments_disabled);
// Lets `app` append switches to the global command line: writable for the
// duration of OnBeforeCommandLineProcessing only.
void LetAppAdjustCommandLine(CefApp& app, const CefString& process_type);
// Drops the global command line; the next use fills a new one.
void ForgetGlobalCommandLine();

}  // namespace engine
