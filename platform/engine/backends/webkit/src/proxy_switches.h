// The engine's proxy switches, applied to WebKit's network session:
//   --no-proxy-server         no proxy, whatever the system says;
//   --proxy-server=RULES      RULES is "[scheme://]host[:port]" for every
//                             request, or "http=PROXY;https=PROXY;..." for
//                             requests by URL scheme;
//   --proxy-bypass-list=LIST  hosts reached directly (';' or ',' between).
// Without them, or when RULES cannot be read (said on standard error), the
// system's proxy settings apply.
#pragma once

#include <webkit2/webkit2.h>

namespace korvel::webkit {

// Reads the switches from the engine's global command line. UI thread.
void ApplyProxySwitches(WebKitWebContext* context);

}  // namespace korvel::webkit
