// The runtime's process-wide state behind CefInitialize and CefShutdown.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/runtime_state.h"

namespace engine::runtime {

struct Runtime {
  std::mutex mutex;
  bool running = false;
  AppliedSettings settings;
  CefRefPtr<CefApp> app;
  std::vector<CustomScheme> schemes;
  std::wstring last_sub_process_type;
};

// Guard `mutex` for every access.
Runtime& State();

}  // namespace engine::runtime
