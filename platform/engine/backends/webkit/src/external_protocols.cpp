#include "external_protocols.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string_view>

#include "shared/tasks.h"
#include "windows.h"

namespace korvel::webkit {
namespace {

// The schemes WebKit loads by itself; every other one belongs to the desktop.
constexpr std::array<std::string_view, 9> kLoadableSchemes = {"about", "blob",       "data", "file", "http",
                                                              "https", "javascript", "ws",   "wss"};

std::string SchemeOf(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string scheme = url.substr(0, colon);
  for (char& ch : scheme) {
    const auto byte = static_cast<unsigned char>(ch);
    if (!std::isalnum(byte) && ch != '+' && ch != '-' && ch != '.') return {};
    ch = static_cast<char>(std::tolower(byte));
  }
  return std::isalpha(static_cast<unsigned char>(scheme.front())) ? scheme : std::string();
}

// "https://host:8080/a/b" -> "https://host:8080": whom the request comes from.
std::string OriginOf(const std::string& url) {
  const size_t authority = url.find("://");
  if (authority == std::string::npos) return {};
  return url.substr(0, url.find('/', authority + 3));
}

void DebugLine(const std::string& text) { ::OutputDebugStringA(("korvel: " + text + "\n").c_str()); }

void Launched(GObject*, GAsyncResult* result, gpointer data) {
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
  if (!handler || !browser->IsAlive()) return false;
  CefRefPtr<CefFrame> frame = browser->main_frame().get();
  bool disable_default_handling = false;
  CefRefPtr<CefResourceRequestHandler> hooks = handler->GetResourceRequestHandler(
      browser.get(), frame, request, /*is_navigation=*/true, /*is_download=*/false,
      OriginOf(frame->GetURL().ToString()), disable_default_handling);
  if (!hooks) return false;
  bool allow_os_execution = false;
  hooks->OnProtocolExecution(browser.get(), frame, request, allow_os_execution);
  return allow_os_execution;
}

}  // namespace

bool IsLoadableScheme(const std::string& url) {
  const std::string scheme = SchemeOf(url);
  if (scheme.empty()) return true;
  return std::find(kLoadableSchemes.begin(), kLoadableSchemes.end(), scheme) != kLoadableSchemes.end();
}

void ExecuteExternalProtocol(CefRefPtr<WebKitBrowser> browser, CefRefPtr<CefRequest> request) {
  const bool posted = engine::PostIo([browser, request] {
    if (!AskEmbedder(browser, request)) return;
    const std::string url = request->GetURL().ToString();
    engine::PostUi([url] { HandToDesktop(url); });
  });
  if (!posted) DebugLine("the engine is stopping; " + request->GetURL().ToString() + " was not opened");
}

}  // namespace korvel::webkit
