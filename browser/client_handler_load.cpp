// Load events and the navigation policy.
#include "browser/client_handler.h"
#include "browser/url_prefix.h"
#include "browser/diagnostics.h"
#include "browser/local_documents.h"

namespace client {

// CefLoadHandler

void ClientHandler::OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool is_loading,
                                         bool can_go_back, bool can_go_forward) {
  if (!is_loading && m_initialNavigation) {
    m_initialNavigation = false;
  }
  RelayLoadingStateChanged(is_loading, can_go_back, can_go_forward);
}

void ClientHandler::OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                TransitionType transition_type) {
  if (m_delegate) {
    m_delegate->LoadStarted(browser, frame, transition_type);
  }
}

void ClientHandler::OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                              int http_status_code) {
  if (m_delegate) {
    m_delegate->LoadEnded(browser, frame, http_status_code);
  }
}

void ClientHandler::OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                ErrorCode error_code, const CefString& error_text,
                                const CefString& failed_url) {
  if (error_code == ERR_ABORTED) {
    return;
  }
  if (error_code == ERR_UNKNOWN_URL_SCHEME &&
      IsExternalProtocolUrl(frame->GetURL().ToString())) {
    return;
  }
  ShowLoadErrorPage(frame, failed_url.ToString(), error_code, HtmlEscape(error_text.ToString()));
}

// CefRequestHandler: navigation

bool ClientHandler::OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefRequest> request, bool user_gesture,
                                   bool is_redirect) {
  const CefString url = request->GetURL();
  // The program's own loads come with neither a click nor a redirect: with
  // one, a page is the one asking. (A javascript: address here runs in the
  // page that asked, as its own script.)
  if ((user_gesture || is_redirect) && IsLocalOrDataUrl(url.ToString())) {
    return true;
  }
  if (m_delegate) {
    return m_delegate->NavigationRequested(browser, url);
  }
  return false;
}

bool ClientHandler::OnOpenURLFromTab(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                     const CefString& target_url,
                                     WindowOpenDisposition target_disposition,
                                     bool user_gesture) {
  // Middle-click and ctrl+click openings are dropped; nothing else opens.
  return target_disposition == WOD_NEW_FOREGROUND_TAB ||
         target_disposition == WOD_NEW_BACKGROUND_TAB;
}

}  // namespace client
