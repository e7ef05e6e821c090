/*
 * Takes an alert to one of three ends: kept by the client's handler, suppressed without a record,
 * or recorded and closed at once.
 */
#include "sim/script_dialogs.h"

#include "sim/callbacks.h"

namespace korvel::sim {

void ShowAlert(CefRefPtr<SimBrowser> browser, CefRefPtr<SimFrame> frame, const std::string& message) {
  if (!browser->IsAlive()) return;
  CefRefPtr<CefClient> client = browser->client();
  CefRefPtr<CefJSDialogHandler> handler = client ? client->GetJSDialogHandler() : nullptr;
  if (handler) {
    bool suppress = false;
    // The answer is dropped because an alert has no result to deliver.
    CefRefPtr<CefJSDialogCallback> callback = new JSDialogCallbackImpl([](bool) {});
    if (handler->OnJSDialog(browser.get(), frame->url(), JSDIALOGTYPE_ALERT, message, CefString(), callback,
                            suppress)) {
      return;
    }
    if (suppress) return;
  }
  // The edit runs before EditRecord returns, so capturing the message by reference holds.
  browser->EditRecord([&message](BrowserRecord& record) { record.alerts.push_back(message); });
  // Without a screen the engine's own dialog is answered at once.
  if (handler) handler->OnDialogClosed(browser.get());
}

}  // namespace korvel::sim
