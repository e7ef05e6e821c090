// Holds the installed display backend and knows which thread is the UI thread.
#include <atomic>
#include <mutex>

#include "display/display_thread.h"
#include "display/screen.h"
#include "win32/testing/headless_display.h"

namespace win32 {
namespace {

std::unique_ptr<DisplayBackend>& Installed() {
  // Never destroyed, so late calls during process exit still find a backend.
  static auto* backend = new std::unique_ptr<DisplayBackend>(std::make_unique<HeadlessDisplay>());
  return *backend;
}

// Posting threads wake the backend under this lock, so a backend being
// replaced is never woken while it is destroyed.
std::mutex& WakeMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::atomic<DWORD> g_display_thread{0};

}  // namespace

void SetDisplayBackend(std::unique_ptr<DisplayBackend> backend) {
  if (!backend) backend = std::make_unique<HeadlessDisplay>();
  {
    std::lock_guard lock(WakeMutex());
    Installed().swap(backend);
  }
  // The old backend goes outside the lock: its destructor may still post.
  backend.reset();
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

DWORD DisplayThread() { return g_display_thread.load(); }

void ClaimDisplayThread(DWORD thread_id) {
  DWORD none = 0;
  g_display_thread.compare_exchange_strong(none, thread_id);
}

void ReleaseDisplayThread(DWORD thread_id) {
  if (thread_id == 0) {
    g_display_thread.store(0);
    return;
  }
  g_display_thread.compare_exchange_strong(thread_id, 0);
}

void WakeDisplay() {
  std::lock_guard lock(WakeMutex());
  Installed()->Wake();
}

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
