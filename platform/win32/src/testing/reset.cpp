// Puts the layer back into its start state between tests.
#include <windows.h>

#include "display/display_thread.h"
#include "display/tray_state.h"
#include "input/input_state.h"
#include "queue/idle_state.h"
#include "queue/queue_registry.h"
#include "resources/icon_table.h"
#include "resources/menu_table.h"
#include "resources/rc_script.h"
#include "win32/clock.h"
#include "win32/debug_output.h"
#include "win32/display_backend.h"
#include "win32/idle.h"
#include "win32/testing.h"
#include "window/window_ops.h"

namespace win32 {
namespace {

std::vector<HWND> RootsOfThisThread() {
  auto lock = detail::LockWindows();
  std::vector<HWND> roots;
  for (const auto& [hwnd, window] : detail::Windows().windows) {
    if (window->is_desktop || window->thread_id != GetCurrentThreadId()) continue;
    if (detail::FindWindowQuiet(window->parent) == nullptr) roots.push_back(hwnd);
  }
  return roots;
}

}  // namespace

void ResetForTesting() {
  // Windows of this thread go the normal way, with their messages.
  for (int round = 0; round < 8; ++round) {
    const auto roots = RootsOfThisThread();
    if (roots.empty()) break;
    for (HWND root : roots) DestroyWindow(root);
  }
  {
    auto lock = detail::LockWindows();
    auto& table = detail::Windows();
    // Whatever is left (windows of threads that are gone) is dropped silently.
    for (auto it = table.windows.begin(); it != table.windows.end();) {
      it = it->second->is_desktop ? std::next(it) : table.windows.erase(it);
    }
    table.top_levels.clear();
    table.classes.clear();
    table.active = table.focus = table.capture = nullptr;
    table.default_position_index = 0;
  }
  detail::CurrentThreadQueue().Clear();
  SetIdleHook(nullptr);
  detail::ClearTray();
  detail::ResetMenus();
  detail::ResetIcons();
  detail::ResetResourceScript();
  detail::ReleaseUserKeys();
  detail::ForgetPointerReports();
  DebugOutput::Clear();
  SetClock(nullptr);
  // The next test's first window picks the UI thread again.
  detail::ReleaseDisplayThread(0);
  SetDisplayBackend(nullptr);
}

}  // namespace win32
