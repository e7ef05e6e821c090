// The one WebKit context every browser of the running engine shares: its
// profile folders and languages come from the settings CefInitialize applied.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "engine/runtime_state.h"

namespace korvel::webkit {

// Keeps the settings the context will be made with. UI thread.
void StartContext(const engine::AppliedSettings& settings);
// Whether the engine runs (between StartContext and StopContext).
bool ContextStarted();
// Lets go of the context (views still alive keep it until they go).
void StopContext();
// The running context, made at the first call after StartContext; null
// outside StartContext..StopContext or when WebKit cannot be loaded. UI thread.
WebKitWebContext* SharedContext();
// The user agent the settings asked for; empty for WebKit's own.
const std::string& UserAgent();

}  // namespace korvel::webkit
