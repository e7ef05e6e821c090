// Korvel extension: the quoting GetCommandLineW applies to the process's real
// arguments, so that CommandLineToArgvW gives them back unchanged.
#pragma once

#include <string>
#include <vector>

namespace win32 {

// One argument as it must appear in a command line (quoted when empty or when
// it holds spaces, tabs or quotes; backslashes doubled before quotes).
std::wstring QuoteCommandLineArgument(const std::wstring& argument);
// The program (first argument: quoted when it holds spaces, never escaped) and
// the other arguments, joined by single spaces.
std::wstring BuildCommandLine(const std::vector<std::wstring>& arguments);
// The splitting of CommandLineToArgvW, as a vector.
std::vector<std::wstring> SplitCommandLine(const std::wstring& command_line);

}  // namespace win32
