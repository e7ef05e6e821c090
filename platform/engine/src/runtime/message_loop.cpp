// The engine's message loop on the UI thread.
#include <atomic>

#include "include/cef_app.h"
#include "runtime/message_loop.h"
#include "threads/ui_thread.h"
#include "win32/thread_tasks.h"
#include "windows.h"

namespace {

std::atomic<bool> g_running{false};
// A request made while no loop runs (say, from the IO thread just before the
// loop starts) is kept for the next loop, which then returns at once.
std::atomic<bool> g_quit_requested{false};

}  // namespace

namespace engine::message_loop {

void ForgetQuitRequest() { g_quit_requested = false; }

}  // namespace engine::message_loop

void CefRunMessageLoop() {
  engine::ui_thread::AdoptIfUnknown();
  if (!engine::ui_thread::IsCurrent()) return;
  if (g_running.exchange(true)) return;
  MSG msg{};
  while (!g_quit_requested.load()) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  g_quit_requested = false;
  g_running = false;
}

void CefQuitMessageLoop() {
  g_quit_requested = true;
  if (engine::ui_thread::IsCurrent()) return;
  // From another thread the loop may be blocked waiting for a message: an
  // empty task wakes it so it sees the request.
  if (const auto ui = engine::ui_thread::Win32Id()) win32::PostThreadTask(*ui, [] {});
}
