#include "input_signals.h"

#include "drag_and_drop.h"
#include "focus.h"
#include "key_events.h"
#include "page_scripts.h"
#include "wheel_zoom.h"

namespace korvel::webkit {

void ConnectInputSignals(const CefRefPtr<WebKitBrowser>& browser) {
  InstallPageScripts(browser->view());
  ConnectKeySignals(browser);
  ConnectWheelZoomSignals(browser);
  ConnectDragSignals(browser);
  ConnectFocusSignals(browser);
}

}  // namespace korvel::webkit
