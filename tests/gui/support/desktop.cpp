/*
 * Sets up process-wide state: an opened display's ownership moves into the win32 layer, while a
 * failed opening leaves the current backend alone; the home variables replace values already set.
 */
#include "gui/support/desktop.h"

#include <stdlib.h>

#include "win32/display_backend.h"
#include "win32/gtk_display.h"

namespace korvel::testing {

bool UseGtkDisplay(std::string* why) {
  std::unique_ptr<win32::DisplayBackend> display = win32::OpenGtkDisplay(why);
  if (display == nullptr) return false;
  win32::SetDisplayBackend(std::move(display));
  return true;
}

void UseHomeFolder(const std::filesystem::path& home) {
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
}

}  // namespace korvel::testing
