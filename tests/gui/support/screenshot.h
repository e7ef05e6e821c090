// Screenshots of the test display, kept in the build tree (gui-screenshots/
// beside bin/) so that people can look at what the tests saw.
#pragma once

#include <string>

namespace korvel::testing {

// Saves the whole screen as <build>/gui-screenshots/<name>.png; answers the
// path, or an empty string when it could not be written.
std::string SaveScreenshot(const std::string& name);
// Where a picture named `name` goes (<build>/gui-screenshots/<name>.png, the
// folder made); empty when it cannot be had.
std::string ScreenshotPath(const std::string& name);

}  // namespace korvel::testing
