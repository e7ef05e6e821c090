/*
 * Sorts addresses by scheme and offers those WebKit does not load to the desktop. A request
 * changes threads twice: the client's hooks answer on the IO thread, then the launch starts on the
 * UI thread. The launch's outcome comes back in a GIO callback, which frees the address and logs a
 * failure.
 */
#include "external_protocols.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "shared/tasks.h"
#include "shared/urls.h"
#include "windows.h"

namespace korvel::webkit {
namespace {

// The schemes WebKit loads by itself; every other one belongs to the desktop.
constexpr std::array<std::string_view, 9> kLoadableSchemes = {"about", "blob",       "data", "file", "http",
                                                              "https", "javascript", "ws",   "wss"};

void DebugLine(const std::string& text) { ::OutputDebugStringA(("korvel: " + text + "\n").c_str()); }

void Launched(GObject*, GAsyncResult* result, gpointer data) {
  // Takes back the string HandToDesktop allocated, so it is freed whether or not the launch
  // worked.
  std::unique_ptr<std::string> url(static_cast<std::string*>(data));
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
    DebugLine("no application opened " + *url + ": " +
              (error != nullptr && error->message != nullptr ? error->message : "unknown reason"));
  }
  if (error != nullptr) g_error_free(error);
}

// The desktop looks up the handler of the scheme and starts it; waiting for
// it is GIO's business, not the UI thread's.
void HandToDesktop(const std::string& url) {
  g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr, &Launched, new std::string(url));
}

// IO thread: the embedder's resource hooks for the request decide.
bool AskEmbedder(const CefRefPtr<WebKitBrowser>& browser, const CefRefPtr<CefRequest>& request) {
  CefRefPtr<CefClient> client = browser->client();
  CefRefPtr<CefRequestHandler> handler = client ? client->GetRequestHandler() : nullptr;
  // A browser that closed while the task was queued counts as a refusal, as does a client without
  // a request handler.
  if (!handler || !browser->IsAlive()) return false;
  CefRefPtr<CefFrame> frame = browser->main_frame().get();
  bool disable_default_handling = false;
  CefRefPtr<CefResourceRequestHandler> hooks = handler->GetResourceRequestHandler(
      browser.get(), frame, request, /*is_navigation=*/true, /*is_download=*/false,
      engine::OriginOf(frame->GetURL().ToString()), disable_default_handling);
  if (!hooks) return false;
  // Stays false unless the hook sets it, so a client that does nothing refuses.
  bool allow_os_execution = false;
  hooks->OnProtocolExecution(browser.get(), frame, request, allow_os_execution);
  return allow_os_execution;
}

}  // namespace

bool IsLoadableScheme(const std::string& url) {
  const std::string scheme = engine::SchemeOf(url);
  if (scheme.empty()) return true;
  // The match is exact: "https" is found, while "mailto" is not and goes the external way.
  return std::find(kLoadableSchemes.begin(), kLoadableSchemes.end(), scheme) != kLoadableSchemes.end();
}

void ExecuteExternalProtocol(CefRefPtr<WebKitBrowser> browser, CefRefPtr<CefRequest> request) {
  // The task's copies of both references keep the browser and the request alive until the IO
  // thread runs it.
  const bool posted = engine::PostIo([browser, request] {
    if (!AskEmbedder(browser, request)) return;
    const std::string url = request->GetURL().ToString();
    engine::PostUi([url] { HandToDesktop(url); });
  });
  if (!posted) DebugLine("the engine is stopping; " + request->GetURL().ToString() + " was not opened");
}

}  // namespace korvel::webkit
