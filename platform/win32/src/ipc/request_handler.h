// Answers decoded requests on the window server's thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <set>

#include "wire.h"

namespace win32::ipc {

class RequestHandler {
 public:
  // How long a request may wait for a UI thread before it is answered as failed.
  static constexpr std::chrono::milliseconds kUiThreadWait{1000};

  wire::Response Handle(const wire::Request& request);

 private:
  // Peers may act only on windows a FIND of theirs has named, so a guessed
  // number never reaches the window functions.
  static constexpr std::size_t kMaxNamedWindows = 1024;
  std::set<std::uint64_t> named_windows_;
};

}  // namespace win32::ipc
