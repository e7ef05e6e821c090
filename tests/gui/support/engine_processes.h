// The web engine's own processes, as /proc shows them.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace korvel::testing {

// Children of `parent` whose command starts with `prefix` ("WebKit" for all
// of the engine's, "WebKitWebProces" for its web processes).
std::vector<pid_t> EngineProcessesOf(pid_t parent, const std::string& prefix = "WebKit");
// Gone, or a zombie nobody will ask about (its parent ended).
bool ProcessEnded(pid_t pid);

}  // namespace korvel::testing
