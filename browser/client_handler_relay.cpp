// The relay rule: events reach the delegate on the UI thread, in the order
// they were raised. A task posted from another thread holds the handler and
// its own copies of the arguments until it runs.
#include <functional>
#include <utility>

#include "app/main_message_loop.h"
#include "browser/client_handler.h"

namespace client {

namespace {

// Off the UI thread, posts `relay` with copies of `args` to run there and
// answers true: the caller returns and the relay runs again from the loop.
template <typename Relay, typename... Args>
bool PostedToUiThread(ClientHandler* handler, Relay relay, Args... args) {
  MainMessageLoop* loop = MainMessageLoop::Get();
  if (!loop || loop->IsOnMainThread()) {
    return false;
  }
  CefRefPtr<ClientHandler> self(handler);
  loop->PostClosure([self, relay, args...] { (self.get()->*relay)(args...); });
  return true;
}

}  // namespace

void ClientHandler::RelayBrowserCreated(CefRefPtr<CefBrowser> browser) {
  if (PostedToUiThread(this, &ClientHandler::RelayBrowserCreated, browser)) return;
  if (m_delegate) m_delegate->BrowserCreated(browser);
}

void ClientHandler::RelayBrowserClosing(CefRefPtr<CefBrowser> browser) {
  if (PostedToUiThread(this, &ClientHandler::RelayBrowserClosing, browser)) return;
  if (m_delegate) m_delegate->BrowserClosing(browser);
}

void ClientHandler::RelayBrowserClosed(CefRefPtr<CefBrowser> browser) {
  if (PostedToUiThread(this, &ClientHandler::RelayBrowserClosed, browser)) return;
  if (m_delegate) m_delegate->BrowserClosed(browser);
}

void ClientHandler::RelayAddressChanged(const CefString& url) {
  if (PostedToUiThread(this, &ClientHandler::RelayAddressChanged, CefString(url))) return;
  if (m_delegate) m_delegate->AddressChanged(url.ToWString());
}

void ClientHandler::RelayTitleChanged(const CefString& title) {
  if (PostedToUiThread(this, &ClientHandler::RelayTitleChanged, CefString(title))) return;
  if (m_delegate) m_delegate->TitleChanged(title.ToWString());
}

void ClientHandler::RelayFullscreenChanged(bool fullscreen) {
  if (PostedToUiThread(this, &ClientHandler::RelayFullscreenChanged, fullscreen)) return;
  if (m_delegate) m_delegate->FullscreenChanged(fullscreen);
}

void ClientHandler::RelayAutoResized(const CefSize& new_size) {
  if (PostedToUiThread(this, &ClientHandler::RelayAutoResized, new_size)) return;
  if (m_delegate) m_delegate->AutoResized(new_size);
}

void ClientHandler::RelayLoadingStateChanged(bool is_loading, bool can_go_back, bool can_go_forward) {
  if (PostedToUiThread(this, &ClientHandler::RelayLoadingStateChanged, is_loading, can_go_back, can_go_forward)) return;
  if (m_delegate) m_delegate->LoadingStateChanged(is_loading, can_go_back, can_go_forward);
}

void ClientHandler::RelayDraggableRegionsChanged(const std::vector<CefDraggableRegion>& regions) {
  if (PostedToUiThread(this, &ClientHandler::RelayDraggableRegionsChanged, regions)) return;
  if (m_delegate) m_delegate->DraggableRegionsChanged(regions);
}

void ClientHandler::RelayTakeFocus(bool next) {
  if (PostedToUiThread(this, &ClientHandler::RelayTakeFocus, next)) return;
  if (m_delegate) m_delegate->TakeFocus(next);
}

}  // namespace client
