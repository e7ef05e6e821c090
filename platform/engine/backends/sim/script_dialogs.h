// Script dialogs the sim engine shows for a page.
#pragma once

#include <string>

#include "sim/sim_browser.h"

namespace korvel::sim {

// Offers the alert to the client's script-dialog handler; unless it takes or
// suppresses it, the engine shows it itself (recorded). UI thread.
void ShowAlert(CefRefPtr<SimBrowser> browser, CefRefPtr<SimFrame> frame, const std::string& message);

}  // namespace korvel::sim
