#include "page_events.h"

namespace korvel::webkit {
namespace {

WebKitBrowser* Of(gpointer data) { return static_cast<WebKitBrowser*>(data); }

CefRefPtr<CefDisplayHandler> DisplayHandlerOf(WebKitBrowser* browser) {
  CefRefPtr<CefClient> client = browser->IsAlive() ? browser->client() : nullptr;
  return client ? client->GetDisplayHandler() : nullptr;
}

cef_termination_status_t StatusOf(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return TS_PROCESS_CRASHED;
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return TS_PROCESS_OOM;
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return TS_PROCESS_WAS_KILLED;
  }
  return TS_ABNORMAL_TERMINATION;
}

void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  WebKitBrowser* browser = Of(data);
  CefRefPtr<CefClient> client = browser->IsAlive() ? browser->client() : nullptr;
  if (CefRefPtr<CefRequestHandler> handler = client ? client->GetRequestHandler() : nullptr) {
    handler->OnRenderProcessTerminated(browser, StatusOf(reason));
  }
}

// WebKit then makes the window holding the view fullscreen (or restores it):
// the handler hears of it first, as the page asked.
gboolean OnEnterFullscreen(WebKitWebView*, gpointer data) {
  Of(data)->NoteFullscreenChange(true);
  if (CefRefPtr<CefDisplayHandler> handler = DisplayHandlerOf(Of(data))) {
    handler->OnFullscreenModeChange(Of(data), true);
  }
  return FALSE;
}

gboolean OnLeaveFullscreen(WebKitWebView*, gpointer data) {
  Of(data)->NoteFullscreenChange(false);
  if (CefRefPtr<CefDisplayHandler> handler = DisplayHandlerOf(Of(data))) {
    handler->OnFullscreenModeChange(Of(data), false);
  }
  return FALSE;
}

}  // namespace

void ConnectPageEventSignals(const CefRefPtr<WebKitBrowser>& browser) {
  WebKitWebView* view = browser->view();
  gpointer data = browser.get();
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(&OnWebProcessTerminated), data);
  g_signal_connect(view, "enter-fullscreen", G_CALLBACK(&OnEnterFullscreen), data);
  g_signal_connect(view, "leave-fullscreen", G_CALLBACK(&OnLeaveFullscreen), data);
}

}  // namespace korvel::webkit
