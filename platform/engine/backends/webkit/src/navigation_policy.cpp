// WebKit asks about a link with a target twice: NEW_WINDOW_ACTION (where we
// learn the mouse button) and then `create` (where the window is made); a
// window.open call only comes as `create`. What the first one learned waits
// on the opener's view for the second, so the embedder hears about the new
// window once.
#include "navigation_policy.h"

#include <gdk/gdk.h>

#include <string>

#include "addresses.h"
#include "client_handlers.h"
#include "external_protocols.h"
#include "popups.h"
#include "shared/request_impl.h"
#include "user_actions.h"
#include "windows.h"

namespace korvel::webkit {
namespace {

constexpr char kPendingWindowKey[] = "korvel-pending-new-window";
constexpr char kEmbedderLoadKey[] = "korvel-embedder-load";
constexpr guint kMiddleButton = 2;

// The address the embedder's own LoadURL is about to load into a view: an
// address of the desktop's goes to its handler for that without a click.
std::string& EmbedderLoadOf(WebKitWebView* view) {
  auto* uri = static_cast<std::string*>(g_object_get_data(G_OBJECT(view), kEmbedderLoadKey));
  if (uri == nullptr) {
    uri = new std::string();
    g_object_set_data_full(G_OBJECT(view), kEmbedderLoadKey, uri,
                           [](gpointer data) { delete static_cast<std::string*>(data); });
  }
  return *uri;
}

// A new window the opener's page asked for and the embedder let go on.
struct PendingWindow {
  std::string url;
  cef_window_open_disposition_t disposition = WOD_NEW_FOREGROUND_TAB;
};

std::string Text(const gchar* text) { return text != nullptr ? text : std::string(); }

std::string UrlOf(WebKitNavigationAction* action) {
  return FromWebKitUri(Text(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action))));
}

bool IsLinkClick(WebKitNavigationAction* action) {
  return webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
}

// A link the user asked to open in a new tab rather than where it is.
bool OpensInNewTab(WebKitNavigationAction* action) {
  return IsLinkClick(action) && (webkit_navigation_action_get_mouse_button(action) == kMiddleButton ||
                                 (webkit_navigation_action_get_modifiers(action) & GDK_CONTROL_MASK) != 0);
}

cef_transition_type_t TransitionOf(WebKitNavigationAction* action) {
  switch (webkit_navigation_action_get_navigation_type(action)) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
      return TT_LINK;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return TT_FORM_SUBMIT;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
      return static_cast<cef_transition_type_t>(TT_EXPLICIT | TT_FORWARD_BACK_FLAG);
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
      return TT_RELOAD;
    case WEBKIT_NAVIGATION_TYPE_OTHER:
      break;
  }
  return TT_EXPLICIT;
}

// The request as WebKit is about to send it; the handler only reads it.
CefRefPtr<CefRequest> RequestOf(WebKitNavigationAction* action) {
  WebKitURIRequest* source = webkit_navigation_action_get_request(action);
  CefRefPtr<engine::RequestImpl> request =
      new engine::RequestImpl(UrlOf(action), RT_MAIN_FRAME, TransitionOf(action), 0);
  if (const gchar* method = webkit_uri_request_get_http_method(source)) request->SetMethod(method);
  if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(source)) {
    if (const char* referrer = soup_message_headers_get_one(headers, "Referer")) request->SetReferrerURL(referrer);
  }
  request->SetReadOnly(true);
  return request.get();
}

// OnOpenURLFromTab; true when the embedder cancelled the opening.
bool CancelledByOpenUrl(WebKitBrowser* browser, WebKitNavigationAction* action) {
  CefRefPtr<CefRequestHandler> handler = RequestHandlerOf(browser);
  return handler && handler->OnOpenURLFromTab(browser, browser->main_frame().get(), UrlOf(action),
                                              WOD_NEW_BACKGROUND_TAB,
                                              webkit_navigation_action_is_user_gesture(action));
}

// Whether the embedder's LoadURL started this navigation: it named the same
// address and was not overtaken by another navigation meanwhile.
bool TakeEmbedderLoad(WebKitWebView* view, WebKitNavigationAction* action) {
  if (webkit_navigation_action_is_redirect(action)) return false;
  std::string& embedder_uri = EmbedderLoadOf(view);
  const std::string uri = Text(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
  const bool embedders =
      !embedder_uri.empty() && embedder_uri == uri && !webkit_navigation_action_is_user_gesture(action);
  embedder_uri.clear();
  return embedders;
}

// Uses up the user's latest action when this navigation came from it and no
// address went to the desktop for it yet.
bool TakeUserAction(WebKitWebView* view, WebKitNavigationAction* action) {
  return webkit_navigation_action_is_user_gesture(action) && SpendUserAction(view, ActionUse::kDesktopHandler);
}

// WebKit has no main-frame flag here: every navigation of the view is asked
// about as the main frame's.
void DecideNavigation(WebKitBrowser* browser, WebKitPolicyDecision* decision, WebKitNavigationAction* action) {
  if (OpensInNewTab(action)) {
    // WebKit would load the link where it is; the user asked for a tab of
    // its own, which is a popup of the engine's making.
    webkit_policy_decision_ignore(decision);
    if (CancelledByOpenUrl(browser, action)) return;
    PopupAsk ask;
    ask.url = UrlOf(action);
    ask.disposition = WOD_NEW_BACKGROUND_TAB;
    ask.user_gesture = webkit_navigation_action_is_user_gesture(action);
    OpenPopup(browser, ask, PopupLoad::kByEngine);
    return;
  }
  const bool by_embedder = TakeEmbedderLoad(browser->view(), action);
  CefRefPtr<CefRequest> request = RequestOf(action);
  CefRefPtr<CefRequestHandler> handler = RequestHandlerOf(browser);
  if (handler && handler->OnBeforeBrowse(browser, browser->main_frame().get(), request,
                                         webkit_navigation_action_is_user_gesture(action),
                                         webkit_navigation_action_is_redirect(action))) {
    webkit_policy_decision_ignore(decision);
    return;
  }
  if (!IsLoadableScheme(request->GetURL().ToString())) {
    // Nothing loads in the view: the page stays as it is, and the desktop
    // may open the address if the embedder lets it.
    webkit_policy_decision_ignore(decision);
    if (by_embedder || TakeUserAction(browser->view(), action)) {
      ExecuteExternalProtocol(browser, request);
    } else {
      ::OutputDebugStringA(("korvel: " + request->GetURL().ToString() +
                            " was not given to the desktop: no click of the user's asked for it\n")
                               .c_str());
    }
    return;
  }
  webkit_policy_decision_use(decision);
}

void DecideNewWindow(WebKitBrowser* browser, WebKitPolicyDecision* decision, WebKitNavigationAction* action) {
  WebKitWebView* view = browser->view();
  const bool new_tab = OpensInNewTab(action);
  if (view == nullptr || (new_tab && CancelledByOpenUrl(browser, action))) {
    webkit_policy_decision_ignore(decision);
    return;
  }
  auto* pending = new PendingWindow{UrlOf(action), new_tab ? WOD_NEW_BACKGROUND_TAB : WOD_NEW_FOREGROUND_TAB};
  g_object_set_data_full(G_OBJECT(view), kPendingWindowKey, pending,
                         [](gpointer data) { delete static_cast<PendingWindow*>(data); });
  webkit_policy_decision_use(decision);
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer data) {
  WebKitBrowser* browser = Of(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (!browser->IsAlive()) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    DecideNewWindow(browser, decision, action);
  } else {
    DecideNavigation(browser, decision, action);
  }
  return TRUE;
}

// The disposition and URL a NEW_WINDOW_ACTION left for this window, taken.
PendingWindow TakePending(WebKitWebView* view, const std::string& url) {
  auto* pending = static_cast<PendingWindow*>(g_object_get_data(G_OBJECT(view), kPendingWindowKey));
  PendingWindow found;
  // window.open (no decision before it) opens a window of its own.
  found.disposition = WOD_NEW_POPUP;
  if (pending != nullptr && pending->url == url) found = *pending;
  g_object_set_data(G_OBJECT(view), kPendingWindowKey, nullptr);
  return found;
}

GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer data) {
  CefRefPtr<WebKitBrowser> browser = Of(data);
  PopupAsk ask;
  ask.url = UrlOf(action);
  ask.disposition = TakePending(view, ask.url).disposition;
  ask.frame_name = Text(webkit_navigation_action_get_frame_name(action));
  ask.user_gesture = webkit_navigation_action_is_user_gesture(action);
  WebKitWebView* popup = OpenPopup(browser, ask, PopupLoad::kByWebKit);
  return popup != nullptr ? GTK_WIDGET(popup) : nullptr;
}

}  // namespace

void ConnectNavigationSignals(const CefRefPtr<WebKitBrowser>& browser) {
  WebKitWebView* view = browser->view();
  gpointer data = browser.get();
  g_signal_connect(view, "decide-policy", G_CALLBACK(&OnDecidePolicy), data);
  g_signal_connect(view, "create", G_CALLBACK(&OnCreate), data);
}

void NoteEmbedderLoad(WebKitWebView* view, const std::string& webkit_uri) { EmbedderLoadOf(view) = webkit_uri; }

}  // namespace korvel::webkit
