// Every request of every browser passes through here, on the engine's IO
// thread; requests go to the resource manager unchanged.
#include "browser/client_handler.h"
#include "browser/url_prefix.h"

namespace client {

// Answers each request with the handler itself, so the engine then brings the resource callbacks
// below to this same object. Two of them hand the request to m_resourceManager, which must be set
// before the first request because it is used without a test; the last decides about external
// protocols alone.
CefRefPtr<CefResourceRequestHandler> ClientHandler::GetResourceRequestHandler(
    CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
    bool is_navigation, bool is_download, const CefString& request_initiator,
    bool& disable_default_handling) {
  return this;
}

cef_return_value_t ClientHandler::OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser,
                                                       CefRefPtr<CefFrame> frame,
                                                       CefRefPtr<CefRequest> request,
                                                       CefRefPtr<CefRequestCallback> callback) {
  return m_resourceManager->OnBeforeResourceLoad(browser, frame, request, callback);
}

CefRefPtr<CefResourceHandler> ClientHandler::GetResourceHandler(CefRefPtr<CefBrowser> browser,
                                                               CefRefPtr<CefFrame> frame,
                                                               CefRefPtr<CefRequest> request) {
  // A null result leaves the engine to load the resource in its usual way.
  return m_resourceManager->GetResourceHandler(browser, frame, request);
}

void ClientHandler::OnProtocolExecution(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                        CefRefPtr<CefRequest> request,
                                        bool& allow_os_execution) {
  // The flag is only ever raised here; for other addresses the engine's own value stands.
  // OnLoadError uses the same test to show no error page for these schemes.
  if (IsExternalProtocolUrl(request->GetURL().ToString())) {
    allow_os_execution = true;
  }
}

}  // namespace client
