/*
 * Turns what a view reports about its page into calls on the client's handlers: a web process that
 * ended, fullscreen changes, console lines and icon addresses. The signals find their browser
 * through their user data, and the client hears of them only while that browser is alive. Messages
 * are sorted by name, and console and icon payloads are checked for type before anything is
 * unpacked.
 */
#include "page_events.h"

#include <vector>

#include "client_handlers.h"
#include "editable_focus.h"
#include "hooks_wire.h"

namespace korvel::webkit {
namespace {

// What a page's web process reports after its browser began closing goes
// nowhere.
CefRefPtr<CefDisplayHandler> LiveDisplayHandlerOf(WebKitBrowser* browser) {
  return browser->IsAlive() ? DisplayHandlerOf(browser) : nullptr;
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
  // With no default case above, a reason outside the three named ones ends up here.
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
  // Noted even while the browser is closing; only the client's handler is skipped then.
  browser->NoteFullscreenChange(fullscreen);
  if (CefRefPtr<CefDisplayHandler> handler = LiveDisplayHandlerOf(browser)) {
    handler->OnFullscreenModeChange(browser, fullscreen);
  }
  // FALSE lets WebKit go on with the change; TRUE would stop it.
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
    // A level outside the three named ones is still reported, as info.
    default:
      return LOGSEVERITY_INFO;
  }
}

void ReportConsoleMessage(WebKitBrowser* browser, GVariant* parameters) {
  // g_variant_get needs a value that fits its format, so a message of another shape is dropped
  // first.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ussu)"))) return;
  guint32 level = 0;
  const gchar* text = nullptr;
  const gchar* source = nullptr;
  guint32 line = 0;
  // The & forms borrow the strings from `parameters`: nothing is freed here, and the pointers must
  // not outlive it.
  g_variant_get(parameters, "(u&s&su)", &level, &text, &source, &line);
  if (CefRefPtr<CefDisplayHandler> handler = LiveDisplayHandlerOf(browser)) {
    handler->OnConsoleMessage(browser, SeverityOf(level), text, source, static_cast<int>(line));
  }
}

void ReportIcons(WebKitBrowser* browser, GVariant* parameters) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("as"))) return;
  std::vector<CefString> icons;
  GVariantIter iter;
  g_variant_iter_init(&iter, parameters);
  const gchar* icon = nullptr;
  while (g_variant_iter_next(&iter, "&s", &icon)) icons.emplace_back(icon);
  // An empty array is reported too, as an empty list.
  if (CefRefPtr<CefDisplayHandler> handler = LiveDisplayHandlerOf(browser)) handler->OnFaviconURLChange(browser, icons);
}

// From the program's extension in the page's web process. That process runs
// the page, so what it sends is checked like any outside input.
gboolean OnUserMessage(WebKitWebView* view, WebKitUserMessage* message, gpointer data) {
  const gchar* name = webkit_user_message_get_name(message);
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (parameters == nullptr) return FALSE;
  if (g_strcmp0(name, wire::kConsoleMessageName) == 0) {
    ReportConsoleMessage(Of(data), parameters);
  } else if (g_strcmp0(name, wire::kIconsMessageName) == 0) {
    ReportIcons(Of(data), parameters);
  } else if (g_strcmp0(name, wire::kEditableFocusMessageName) == 0) {
    TakeEditableFocusReport(view, parameters);
  } else {
    // FALSE leaves an unknown name unhandled. A known name gives TRUE even when its payload had
    // the wrong type and was dropped.
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// The view must already be attached, as it is read here. The signals carry a bare pointer and take
// no reference, so the browser must outlive the connections.
void ConnectPageEventSignals(const CefRefPtr<WebKitBrowser>& browser) {
  WebKitWebView* view = browser->view();
  gpointer data = browser.get();
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(&OnWebProcessTerminated), data);
  g_signal_connect(view, "enter-fullscreen", G_CALLBACK(&OnEnterFullscreen), data);
  g_signal_connect(view, "leave-fullscreen", G_CALLBACK(&OnLeaveFullscreen), data);
  g_signal_connect(view, "user-message-received", G_CALLBACK(&OnUserMessage), data);
}

}  // namespace korvel::webkit
