/*
 * Holds the process's single Runtime and answers questions about it. The query functions lock its
 * mutex and return copies, so a caller keeps no reference into guarded data.
 */
#include "runtime/runtime.h"

namespace engine {
namespace runtime {

Runtime& State() {
  static Runtime state;
  return state;
}

}  // namespace runtime

bool IsInitialized() {
  runtime::Runtime& state = runtime::State();
  std::lock_guard lock(state.mutex);
  // True from the moment CefInitialize claims the runtime, even before the backend has started.
  return state.running;
}

AppliedSettings CurrentSettings() {
  runtime::Runtime& state = runtime::State();
  std::lock_guard lock(state.mutex);
  return state.running ? state.settings : AppliedSettings();
}

std::vector<CustomScheme> RegisteredSchemes() {
  runtime::Runtime& state = runtime::State();
  std::lock_guard lock(state.mutex);
  return state.schemes;
}

CefRefPtr<CefApp> CurrentApp() {
  runtime::Runtime& state = runtime::State();
  std::lock_guard lock(state.mutex);
  return state.app;
}

std::wstring LastSubProcessType() {
  runtime::Runtime& state = runtime::State();
  std::lock_guard lock(state.mutex);
  // Survives CefShutdown, which leaves this field alone.
  return state.last_sub_process_type;
}

}  // namespace engine
