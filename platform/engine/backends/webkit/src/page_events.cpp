#include "page_events.h"

#include "hooks_wire.h"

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
gboolean NoteFullscreen(WebKitBrowser* browser, bool fullscreen) {
  browser->NoteFullscreenChange(fullscreen);
  if (CefRefPtr<CefDisplayHandler> handler = DisplayHandlerOf(browser)) {
    handler->OnFullscreenModeChange(browser, fullscreen);
  }
  return FALSE;
}

gboolean OnEnterFullscreen(WebKitWebView*, gpointer data) { return NoteFullscreen(Of(data), true); }

gboolean OnLeaveFullscreen(WebKitWebView*, gpointer data) { return NoteFullscreen(Of(data), false); }

cef_log_severity_t SeverityOf(guint32 level) {
  switch (level) {
    case wire::kConsoleDebug:
      return LOGSEVERITY_DEBUG;
    case wire::kConsoleWarning:
      return LOGSEVERITY_WARNING;
    case wire::kConsoleError:
      return LOGSEVERITY_ERROR;
    default:
      return LOGSEVERITY_INFO;
  }
}

// The page's console messages come from the program's extension in the web
// process; nothing else of it is trusted to name this message.
gboolean OnUserMessage(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  if (g_strcmp0(webkit_user_message_get_name(message), wire::kConsoleMessageName) != 0) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ussu)"))) return TRUE;
  guint32 level = 0;
  const gchar* text = nullptr;
  const gchar* source = nullptr;
  guint32 line = 0;
  g_variant_get(parameters, "(u&s&su)", &level, &text, &source, &line);
  if (CefRefPtr<CefDisplayHandler> handler = DisplayHandlerOf(Of(data))) {
    handler->OnConsoleMessage(Of(data), SeverityOf(level), text, source, static_cast<int>(line));
  }
  return TRUE;
}

}  // namespace

void ConnectPageEventSignals(const CefRefPtr<WebKitBrowser>& browser) {
  WebKitWebView* view = browser->view();
  gpointer data = browser.get();
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(&OnWebProcessTerminated), data);
  g_signal_connect(view, "enter-fullscreen", G_CALLBACK(&OnEnterFullscreen), data);
  g_signal_connect(view, "leave-fullscreen", G_CALLBACK(&OnLeaveFullscreen), data);
  g_signal_connect(view, "user-message-received", G_CALLBACK(&OnUserMessage), data);
}

}  // namespace korvel::webkit
