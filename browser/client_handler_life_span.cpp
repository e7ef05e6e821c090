// A browser's life (popups, creation, closing), what it displays, and where
// keyboard focus goes.
#include "browser/client_handler.h"
#include "browser/local_documents.h"
#include "include/cef_command_line.h"

namespace client {

// CefLifeSpanHandler

bool ClientHandler::OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  const CefString& target_url, const CefString& target_frame_name,
                                  WindowOpenDisposition target_disposition, bool user_gesture,
                                  const CefPopupFeatures& popup_features,
                                  CefWindowInfo& window_info, CefRefPtr<CefClient>& client,
                                  CefBrowserSettings& settings,
                                  CefRefPtr<CefDictionaryValue>& extra_info,
                                  bool* no_javascript_access) {
  if (IsLocalDocumentUrl(target_url.ToString())) {
    return true;  // Neither a tab nor the engine's own window: nothing opens.
  }
  if (!m_delegate) {
    return false;  // The engine opens its own popup window, served by this handler.
  }
  return m_delegate->PopupRequested(target_url.ToWString());
}

void ClientHandler::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  ++s_browserCount;

  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  if (m_mouseCursorChangeDisabled) {
    host->SetMouseCursorChangeDisabled(true);
  }
  if (host->GetExtension()) {
    host->SetAutoResizeEnabled(true, CefSize(20, 20), CefSize(1000, 1000));
  }

  RelayBrowserCreated(browser);
}

bool ClientHandler::DoClose(CefRefPtr<CefBrowser> browser) {
  RelayBrowserClosing(browser);

  // While other browsers remain, the closing window leaves its parent at once
  // so the parent does not show it during the close; the last one stays put.
  if (--s_browserCount > 0) {
    ::SetParent(browser->GetHost()->GetWindowHandle(), nullptr);
  }
  return false;  // Go on with the engine's standard close.
}

void ClientHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) { RelayBrowserClosed(browser); }

// CefDisplayHandler

void ClientHandler::OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                    const CefString& url) {
  if (frame->IsMain()) {
    RelayAddressChanged(url);
  }
}

void ClientHandler::OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) {
  RelayTitleChanged(title);
}

void ClientHandler::OnFaviconURLChange(CefRefPtr<CefBrowser> browser,
                                       const std::vector<CefString>& icon_urls) {}

void ClientHandler::OnFullscreenModeChange(CefRefPtr<CefBrowser> browser, bool fullscreen) {
  RelayFullscreenChanged(fullscreen);
}

bool ClientHandler::OnAutoResize(CefRefPtr<CefBrowser> browser, const CefSize& new_size) {
  RelayAutoResized(new_size);
  return true;
}

// CefFocusHandler

void ClientHandler::OnTakeFocus(CefRefPtr<CefBrowser> browser, bool next) { RelayTakeFocus(next); }

bool ClientHandler::OnSetFocus(CefRefPtr<CefBrowser> browser, FocusSource source) {
  if (!m_initialNavigation) {
    return false;
  }
  // Read on every call: the switch keeps a browser from taking focus until its
  // first load has finished.
  return CefCommandLine::GetGlobalCommandLine()->HasSwitch("no-activate");
}

}  // namespace client
