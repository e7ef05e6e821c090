// The browser behind a signal's data, and its client's handlers: null when
// the browser has no client or the client has no such handler.
#pragma once

#include <glib.h>

#include "include/cef_client.h"
#include "webkit_browser.h"

namespace korvel::webkit {

// Signals of a view are connected with the view's browser as their data.
inline WebKitBrowser* Of(gpointer data) { return static_cast<WebKitBrowser*>(data); }

template <typename Handler>
CefRefPtr<Handler> HandlerOf(WebKitBrowser* browser, CefRefPtr<Handler> (CefClient::*get)()) {
  CefRefPtr<CefClient> client = browser->client();
  return client ? (client.get()->*get)() : nullptr;
}

inline CefRefPtr<CefDisplayHandler> DisplayHandlerOf(WebKitBrowser* browser) {
  return HandlerOf(browser, &CefClient::GetDisplayHandler);
}
inline CefRefPtr<CefDragHandler> DragHandlerOf(WebKitBrowser* browser) {
  return HandlerOf(browser, &CefClient::GetDragHandler);
}
inline CefRefPtr<CefFocusHandler> FocusHandlerOf(WebKitBrowser* browser) {
  return HandlerOf(browser, &CefClient::GetFocusHandler);
}
inline CefRefPtr<CefKeyboardHandler> KeyboardHandlerOf(WebKitBrowser* browser) {
  return HandlerOf(browser, &CefClient::GetKeyboardHandler);
}
inline CefRefPtr<CefLifeSpanHandler> LifeSpanHandlerOf(WebKitBrowser* browser) {
  return HandlerOf(browser, &CefClient::GetLifeSpanHandler);
}
inline CefRefPtr<CefLoadHandler> LoadHandlerOf(WebKitBrowser* browser) {
  return HandlerOf(browser, &CefClient::GetLoadHandler);
}
inline CefRefPtr<CefRequestHandler> RequestHandlerOf(WebKitBrowser* browser) {
  return HandlerOf(browser, &CefClient::GetRequestHandler);
}

}  // namespace korvel::webkit
