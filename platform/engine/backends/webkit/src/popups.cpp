#include "popups.h"

#include "lifecycle.h"
#include "shared/tasks.h"
#include "user_actions.h"
#include "windows.h"

namespace korvel::webkit {

WebKitWebView* OpenPopup(const CefRefPtr<WebKitBrowser>& opener, const PopupAsk& ask, PopupLoad load) {
  WebKitWebView* opener_view = opener->view();
  if (opener_view == nullptr || !opener->IsAlive()) return nullptr;
  // One new window per user action: a page calling window.open again and
  // again from one click is refused as WebKit refuses a window.open that no
  // user action started, without asking the handler.
  if (!SpendUserAction(opener_view, ActionUse::kNewWindow) || !ask.user_gesture) return nullptr;
  CefRefPtr<CefClient> client = opener->client();
  CefRefPtr<CefLifeSpanHandler> handler = client ? client->GetLifeSpanHandler() : nullptr;
  CefWindowInfo window_info;
  HWND opener_window = opener->window();
  window_info.SetAsPopup(opener_window ? ::GetAncestor(opener_window, GA_ROOT) : nullptr, CefString());
  CefRefPtr<CefClient> popup_client = client;
  CefBrowserSettings settings;
  CefRefPtr<CefDictionaryValue> extra_info;
  bool no_javascript_access = false;
  if (handler && handler->OnBeforePopup(opener.get(), opener->main_frame().get(), ask.url, ask.frame_name,
                                        ask.disposition, ask.user_gesture, ask.features, window_info, popup_client,
                                        settings, extra_info, &no_javascript_access)) {
    return nullptr;
  }
  // The handler may have closed the opener meanwhile: its view is what the
  // popup must be related to.
  if (opener->view() != opener_view) return nullptr;
  CefRefPtr<WebKitBrowser> popup =
      MakeBrowser(window_info, popup_client, opener->GetRequestContext(), /*related_view=*/opener_view);
  if (!popup) {
    ::OutputDebugStringA(("korvel: the popup window for " + ask.url + " could not be made\n").c_str());
    return nullptr;
  }
  const std::string url = load == PopupLoad::kByEngine ? ask.url : std::string();
  engine::PostUi([popup, url] { AnnounceBrowser(popup, url); });
  return popup->view();
}

}  // namespace korvel::webkit
