/*
 * Turns failed frame loads into OnLoadError calls. Each resource the view starts loading is looked
 * at once, and only those requested for a frame get a handler on their "failed" signal. That
 * handler finds the client's load handler at the time of the failure and gives it a new
 * WebKitSubFrame with the failed address.
 */
#include "sub_frame_loads.h"

#include <string>

#include "net_errors.h"
#include "webkit_sub_frame.h"

namespace korvel::webkit {
namespace {

// The request's Sec-Fetch-Dest, which WebKit sets on every request it sends.
bool LoadsAFrame(WebKitURIRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
  const char* destination = headers != nullptr ? soup_message_headers_get_one(headers, "Sec-Fetch-Dest") : nullptr;
  // A missing header leaves null here, which g_strcmp0 accepts and finds unequal, so the resource
  // is passed over.
  return g_strcmp0(destination, "iframe") == 0 || g_strcmp0(destination, "frame") == 0;
}

// A resource may fail after its page's view is gone: it holds its browser.
void ReleaseBrowser(gpointer browser, GClosure*) { static_cast<WebKitBrowser*>(browser)->Release(); }

void OnFrameLoadFailed(WebKitWebResource* resource, GError* error, gpointer data) {
  CefRefPtr<WebKitBrowser> browser(static_cast<WebKitBrowser*>(data));
  // The failure can arrive after closing began or the client was let go, so the browser, client
  // and handler are each checked.
  if (!browser->IsAlive()) return;
  CefRefPtr<CefClient> client = browser->client();
  CefRefPtr<CefLoadHandler> handler = client ? client->GetLoadHandler() : nullptr;
  if (!handler) return;
  const char* uri = webkit_web_resource_get_uri(resource);
  const std::string url = uri != nullptr ? uri : "";
  handler->OnLoadError(browser.get(), new WebKitSubFrame(browser, url), LoadErrorCode(error),
                       error != nullptr && error->message != nullptr ? error->message : "", url);
}

void OnResourceLoadStarted(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest* request, gpointer data) {
  if (!LoadsAFrame(request)) return;
  auto* browser = static_cast<WebKitBrowser*>(data);
  // This reference goes with the connection: ReleaseBrowser gives it back when the resource drops
  // the handler, failed or not.
  browser->AddRef();
  g_signal_connect_data(resource, "failed", G_CALLBACK(&OnFrameLoadFailed), browser, &ReleaseBrowser,
                        GConnectFlags(0));
}

}  // namespace

void ConnectSubFrameLoadSignals(const CefRefPtr<WebKitBrowser>& browser) {
  g_signal_connect(browser->view(), "resource-load-started", G_CALLBACK(&OnResourceLoadStarted), browser.get());
}

}  // namespace korvel::webkit
