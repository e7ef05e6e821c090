// A real XEmbed system tray for the tests: trayer, started in the test and
// stopped with it, and what the X server says about the tray manager.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gui/support/child_process.h"

namespace korvel::testing {

// Whether a client owns the tray manager selection of the default screen.
bool TrayManagerPresent();

struct ScreenArea {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const ScreenArea&) const = default;
};

// Where the X server has the viewable window titled `title`, at any depth of
// the tree (a tray icon sits inside the tray's windows).
std::optional<ScreenArea> WindowArea(const std::string& title);

class SystemTray {
 public:
  // Starts trayer at the top right of the screen and waits (10 s) until it
  // owns the tray manager selection; ready() tells whether it did.
  SystemTray();
  bool ready() const { return ready_; }

 private:
  korvel::testing::ChildProcess trayer_;
  bool ready_ = false;
};

}  // namespace korvel::testing
