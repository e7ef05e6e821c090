#include "gui/support/desktop.h"

#include "win32/display_backend.h"
#include "win32/gtk_display.h"

namespace korvel::testing {

bool UseGtkDisplay(std::string* why) {
  std::unique_ptr<win32::DisplayBackend> display = win32::OpenGtkDisplay(why);
  if (display == nullptr) return false;
  win32::SetDisplayBackend(std::move(display));
  return true;
}

}  // namespace korvel::testing
