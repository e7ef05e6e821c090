// Holds the installed display backend.
#include <mutex>

#include "display/screen.h"
#include "win32/headless_display.h"

namespace win32 {
namespace {

std::unique_ptr<DisplayBackend>& Installed() {
  // Never destroyed, so late calls during process exit still find a backend.
  static auto* backend = new std::unique_ptr<DisplayBackend>(std::make_unique<HeadlessDisplay>());
  return *backend;
}

}  // namespace

void SetDisplayBackend(std::unique_ptr<DisplayBackend> backend) {
  if (!backend) backend = std::make_unique<HeadlessDisplay>();
  Installed() = std::move(backend);
}

DisplayBackend& Display() { return *Installed(); }

HeadlessDisplay* Headless() { return dynamic_cast<HeadlessDisplay*>(Installed().get()); }

}  // namespace win32

namespace win32 {

MonitorGeometry DefaultMonitor() {
  MonitorGeometry monitor;
  monitor.monitor = RECT{0, 0, 1920, 1080};
  monitor.work = RECT{0, 0, 1920, 1040};
  monitor.primary = true;
  monitor.device = L"\\\\.\\DISPLAY1";
  return monitor;
}

}  // namespace win32

namespace win32::detail {

std::vector<MonitorGeometry> AllMonitors() {
  auto monitors = Display().Monitors();
  if (monitors.empty()) {
    // A backend that knows no screen still gets a usable one.
    monitors.push_back(DefaultMonitor());
  }
  return monitors;
}

MonitorGeometry PrimaryMonitor() {
  const auto monitors = AllMonitors();
  for (const auto& monitor : monitors) {
    if (monitor.primary) return monitor;
  }
  return monitors.front();
}

}  // namespace win32::detail
