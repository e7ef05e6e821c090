#include "focus.h"

#include <utility>

#include "browser_registry.h"
#include "client_handlers.h"
#include "input_state.h"

namespace korvel::webkit {
namespace {

// GTK moves the focus to a widget only through this signal, whoever asks:
// stopping it here keeps the focus where it was.
void OnGrabFocus(GtkWidget* widget, gpointer data) {
  WebKitBrowser* browser = Of(data);
  const cef_focus_source_t source =
      std::exchange(InputStateOf(WEBKIT_WEB_VIEW(widget)).next_focus_source, FOCUS_SOURCE_SYSTEM);
  if (gtk_widget_has_focus(widget)) return;
  CefRefPtr<CefFocusHandler> handler = browser->IsAlive() ? FocusHandlerOf(browser) : nullptr;
  CefRefPtr<CefBrowser> keep(browser);
  if (!browser->IsAlive() || (handler && handler->OnSetFocus(browser, source))) {
    g_signal_stop_emission_by_name(widget, "grab-focus");
  }
}

gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer data) {
  WebKitBrowser* browser = Of(data);
  if (!browser->IsAlive()) return FALSE;
  CefRefPtr<CefBrowser> keep(browser);
  if (CefRefPtr<CefFocusHandler> handler = FocusHandlerOf(browser)) handler->OnGotFocus(browser);
  return FALSE;
}

bool IsTab(GtkDirectionType direction) {
  return direction == GTK_DIR_TAB_FORWARD || direction == GTK_DIR_TAB_BACKWARD;
}

// WebKit hands the focus on when the user tabs past the page's first or last
// element: it asks the window to focus its next widget. The focus handler
// decides where the focus goes instead; meanwhile it stays on the view.
gboolean OnWindowFocus(GtkWidget*, GtkDirectionType direction, gpointer view) {
  if (!IsTab(direction) || !gtk_widget_has_focus(GTK_WIDGET(view))) return FALSE;
  CefRefPtr<WebKitBrowser> browser = BrowserOfPage(webkit_web_view_get_page_id(WEBKIT_WEB_VIEW(view)));
  CefRefPtr<CefFocusHandler> handler = browser && browser->IsAlive() ? FocusHandlerOf(browser.get()) : nullptr;
  if (handler) handler->OnTakeFocus(browser.get(), direction == GTK_DIR_TAB_FORWARD);
  return TRUE;
}

// The window's own Tab binding moves GTK's focus along its widgets; a page
// has its own order, and WebKit says when it ends.
void OnWindowMoveFocus(GtkWidget* window, GtkDirectionType direction, gpointer view) {
  if (IsTab(direction) && gtk_widget_has_focus(GTK_WIDGET(view))) {
    g_signal_stop_emission_by_name(window, "move-focus");
  }
}

}  // namespace

void GiveFocus(WebKitBrowser* browser, cef_focus_source_t source) {
  WebKitWebView* view = browser->view();
  if (view == nullptr || !browser->IsAlive()) return;
  InputStateOf(view).next_focus_source = source;
  gtk_widget_grab_focus(GTK_WIDGET(view));
  InputStateOf(view).next_focus_source = FOCUS_SOURCE_SYSTEM;
}

void TakeFocusAway(WebKitBrowser* browser) {
  WebKitWebView* view = browser->view();
  if (view == nullptr) return;
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (!GTK_IS_WINDOW(toplevel)) return;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(toplevel));
  if (focus != nullptr && (focus == GTK_WIDGET(view) || gtk_widget_is_ancestor(focus, GTK_WIDGET(view)))) {
    gtk_window_set_focus(GTK_WINDOW(toplevel), nullptr);
  }
}

void ConnectFocusSignals(const CefRefPtr<WebKitBrowser>& browser) {
  GtkWidget* view = GTK_WIDGET(browser->view());
  g_signal_connect(view, "grab-focus", G_CALLBACK(&OnGrabFocus), browser.get());
  g_signal_connect(view, "focus-in-event", G_CALLBACK(&OnFocusIn), browser.get());
  // Until the view is finalized (views closed in fullscreen outlive their
  // browser); the handlers find the browser by the view's page.
  GtkWidget* window = gtk_widget_get_toplevel(view);
  if (GTK_IS_WINDOW(window)) {
    g_signal_connect_object(window, "focus", G_CALLBACK(&OnWindowFocus), view, GConnectFlags(0));
    g_signal_connect_object(window, "move-focus", G_CALLBACK(&OnWindowMoveFocus), view, GConnectFlags(0));
  }
}

}  // namespace korvel::webkit
