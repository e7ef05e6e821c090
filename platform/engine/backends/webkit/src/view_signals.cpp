// The view reports a main-frame navigation as WebKit sees it; the client
// hears it in the engine's order:
//   OnLoadingStateChange(true) as loading starts (and again whenever the
//   history's back/forward answers change), OnLoadStart at commit, then
//   OnAddressChange and OnTitleChange, then OnLoadEnd with the main
//   resource's HTTP status, or OnLoadError; OnLoadingStateChange(false).
// A failure before commit reports the failed address, then the error, and
// no OnLoadEnd. The address is reported at commit, not while provisional,
// so an address that never loaded is not shown as loaded.
#include "view_signals.h"

#include <string>

#include "addresses.h"
#include "authentication.h"
#include "certificate_errors.h"
#include "client_handlers.h"
#include "context_menu.h"
#include "input_signals.h"
#include "navigation_policy.h"
#include "net_errors.h"
#include "page_events.h"
#include "sub_frame_loads.h"

namespace korvel::webkit {
namespace {

std::string Text(const gchar* text) { return text != nullptr ? text : std::string(); }

void ReportLoadingState(WebKitBrowser* browser, WebKitWebView* view) {
  LoadingReport now;
  now.loading = webkit_web_view_is_loading(view);
  now.can_go_back = webkit_web_view_can_go_back(view);
  now.can_go_forward = webkit_web_view_can_go_forward(view);
  browser->SetCachedLoading(now.loading, now.can_go_back, now.can_go_forward);
  if (!browser->IsAlive() || !browser->TakeLoadingChange(now)) return;
  if (CefRefPtr<CefLoadHandler> handler = LoadHandlerOf(browser)) {
    handler->OnLoadingStateChange(browser, now.loading, now.can_go_back, now.can_go_forward);
  }
}

// Every commit is reported, also of the same address (a reload); other
// changes only when the address really changed.
void ReportAddress(WebKitBrowser* browser, const std::string& url, bool committed = false) {
  if (url.empty() || (!committed && url == browser->main_frame()->url())) return;
  browser->SetCachedUrl(url);
  if (!browser->IsAlive()) return;
  if (CefRefPtr<CefDisplayHandler> handler = DisplayHandlerOf(browser)) {
    handler->OnAddressChange(browser, browser->main_frame().get(), url);
  }
}

// A page without a title is known by its address.
void ReportTitle(WebKitBrowser* browser, WebKitWebView* view) {
  std::string title = Text(webkit_web_view_get_title(view));
  if (title.empty()) title = browser->main_frame()->url();
  if (title.empty() || !browser->IsAlive() || !browser->TakeTitleChange(title)) return;
  if (CefRefPtr<CefDisplayHandler> handler = DisplayHandlerOf(browser)) handler->OnTitleChange(browser, title);
}

int MainResourceStatus(WebKitWebView* view) {
  WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
  WebKitURIResponse* response = resource != nullptr ? webkit_web_resource_get_response(resource) : nullptr;
  return response != nullptr ? static_cast<int>(webkit_uri_response_get_status_code(response)) : 0;
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  WebKitBrowser* browser = Of(data);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      browser->SetLoadFailed(false);
      browser->SetCommitted(false);
      break;
    case WEBKIT_LOAD_REDIRECTED:
      break;
    case WEBKIT_LOAD_COMMITTED: {
      browser->SetCommitted(true);
      const cef_transition_type_t transition = browser->TakeTransition();
      if (!browser->IsAlive()) return;
      if (CefRefPtr<CefLoadHandler> handler = LoadHandlerOf(browser)) {
        handler->OnLoadStart(browser, browser->main_frame().get(), transition);
      }
      ReportAddress(browser, ViewAddress(view), /*committed=*/true);
      ReportTitle(browser, view);
      break;
    }
    case WEBKIT_LOAD_FINISHED: {
      if (browser->load_failed() || !browser->IsAlive()) return;
      if (CefRefPtr<CefLoadHandler> handler = LoadHandlerOf(browser)) {
        handler->OnLoadEnd(browser, browser->main_frame().get(), MainResourceStatus(view));
      }
      break;
    }
  }
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError* error, gpointer data) {
  WebKitBrowser* browser = Of(data);
  browser->SetLoadFailed(true);
  const cef_errorcode_t code = LoadErrorCode(error);
  const std::string url = FromWebKitUri(Text(failing_uri));
  if (!browser->IsAlive()) return TRUE;
  // A load that never committed still leaves its address in the address bar
  // (what the embedder shows its error page for); one superseded by a newer
  // load just ends.
  if (!browser->committed() && code != ERR_ABORTED) {
    ReportAddress(browser, url);
    if (CefRefPtr<CefDisplayHandler> display = DisplayHandlerOf(browser)) {
      if (browser->TakeTitleChange(url)) display->OnTitleChange(browser, url);
    }
  }
  if (CefRefPtr<CefLoadHandler> handler = LoadHandlerOf(browser)) {
    handler->OnLoadError(browser, browser->main_frame().get(), code,
                         error != nullptr && error->message != nullptr ? error->message : "", url);
  }
  // The embedder shows its own error page: WebKit's stock one stays away.
  return TRUE;
}

void OnUriChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
  WebKitBrowser* browser = Of(data);
  // While a load is provisional the address is only a candidate (and after
  // it failed WebKit puts the old one back); commit reports it. Once the
  // page committed (fragments, history.pushState) a new address is the page's.
  if (!browser->committed()) return;
  ReportAddress(browser, ViewAddress(view));
}

void OnTitleChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
  WebKitBrowser* browser = Of(data);
  if (!browser->committed()) return;
  ReportTitle(browser, view);
}

void OnIsLoadingChanged(WebKitWebView* view, GParamSpec*, gpointer data) { ReportLoadingState(Of(data), view); }

void OnProgressChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
  WebKitBrowser* browser = Of(data);
  if (!browser->IsAlive()) return;
  if (CefRefPtr<CefDisplayHandler> handler = DisplayHandlerOf(browser)) {
    handler->OnLoadingProgressChange(browser, webkit_web_view_get_estimated_load_progress(view));
  }
}

void OnHistoryChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer data) {
  WebKitBrowser* browser = Of(data);
  if (WebKitWebView* view = browser->view()) ReportLoadingState(browser, view);
}

}  // namespace

void ConnectViewSignals(const CefRefPtr<WebKitBrowser>& browser) {
  WebKitWebView* view = browser->view();
  gpointer data = browser.get();
  g_signal_connect(view, "load-changed", G_CALLBACK(&OnLoadChanged), data);
  g_signal_connect(view, "load-failed", G_CALLBACK(&OnLoadFailed), data);
  g_signal_connect(view, "notify::uri", G_CALLBACK(&OnUriChanged), data);
  g_signal_connect(view, "notify::title", G_CALLBACK(&OnTitleChanged), data);
  g_signal_connect(view, "notify::is-loading", G_CALLBACK(&OnIsLoadingChanged), data);
  g_signal_connect(view, "notify::estimated-load-progress", G_CALLBACK(&OnProgressChanged), data);
  g_signal_connect(webkit_web_view_get_back_forward_list(view), "changed", G_CALLBACK(&OnHistoryChanged), data);
  ConnectNavigationSignals(browser);
  ConnectInputSignals(browser);
  ConnectCertificateSignals(browser);
  ConnectAuthenticationSignals(browser);
  ConnectMenusSignals(browser);
  ConnectPageEventSignals(browser);
  ConnectSubFrameLoadSignals(browser);
}

}  // namespace korvel::webkit
