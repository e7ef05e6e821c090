// Runs GLib's default main context, the one GTK and GDBus deliver to, until a
// condition holds: for tests whose windows stay on the headless display while
// something real (the session bus, a system tray) answers through GLib.
#pragma once

#include <chrono>
#include <functional>

namespace korvel::testing {

// True once `done` answers true; false when `limit` passed first.
bool IterateUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace korvel::testing
