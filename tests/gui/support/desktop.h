// The test program's own windows on the real desktop the test runs on.
#pragma once

#include <filesystem>
#include <string>

namespace korvel::testing {

// Installs the GTK display for this process's windows; false, with the reason
// in `why`, when no display can be reached. Call once, before any window.
bool UseGtkDisplay(std::string* why);
// Points HOME and the XDG cache and data folders into `home`, so that what the
// engine and the desktop libraries keep stays out of the user's folders (and
// out of other tests'). Programs started afterwards inherit them.
void UseHomeFolder(const std::filesystem::path& home);

}  // namespace korvel::testing
