/*
 * Wires up a view's input by calling each input module in turn; the browser must already have its
 * view, as the modules connect to it.
 */
#include "input_signals.h"

#include "drag_and_drop.h"
#include "editable_focus.h"
#include "focus.h"
#include "key_events.h"
#include "user_actions.h"
#include "wheel_zoom.h"

namespace korvel::webkit {

void ConnectInputSignals(const CefRefPtr<WebKitBrowser>& browser) {
  ForgetEditableFocusOnCommit(browser->view());
  ConnectKeySignals(browser);
  ConnectWheelZoomSignals(browser);
  ConnectDragSignals(browser);
  ConnectFocusSignals(browser);
  ConnectUserActionSignals(browser);
}

}  // namespace korvel::webkit
