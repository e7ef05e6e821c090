/*
 * Lets tests override the process command line and bring the engine's global state back to its
 * start.
 */
#include "engine/testing.h"

#include "command_line/global_command_line.h"
#include "engine/backend.h"
#include "include/cef_app.h"
#include "runtime/message_loop.h"
#include "runtime/runtime.h"
#include "threads/ui_thread.h"

namespace engine::testing {

void SetProcessCommandLine(const std::wstring& command_line) { SetProcessCommandLineOverride(&command_line); }

void ClearProcessCommandLine() { SetProcessCommandLineOverride(nullptr); }

void ResetForTesting() {
  // Must come first and on the UI thread: elsewhere CefShutdown does nothing, and SetBackend
  // refuses while the engine runs.
  CefShutdown();
  ForgetGlobalCommandLine();
  ui_thread::ReleasePending();
  ui_thread::Forget();
  SetBackend(nullptr);
  message_loop::ForgetQuitRequest();
  ClearProcessCommandLine();
  runtime::Runtime& state = runtime::State();
  // Locked only now, because CefShutdown and SetBackend take the same mutex.
  std::lock_guard lock(state.mutex);
  state.last_sub_process_type.clear();
}

}  // namespace engine::testing
