// The one WebKit context every browser of the running engine shares: its
// profile folders and languages come from the settings CefInitialize applied.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "engine/runtime_state.h"

namespace korvel::webkit {

// Makes the context; false when WebKit cannot make one. UI thread.
bool StartContext(const engine::AppliedSettings& settings);
// Lets go of the context (views still alive keep it until they go).
void StopContext();
// The running context, or null outside StartContext..StopContext.
WebKitWebContext* SharedContext();
// The user agent the settings asked for; empty for WebKit's own.
const std::string& UserAgent();

}  // namespace korvel::webkit
