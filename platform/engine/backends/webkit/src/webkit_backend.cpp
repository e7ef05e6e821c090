// The WebKitGTK engine behind the engine's backend seam.
#include "korvel/webkit/backend.h"

#include "include/cef_client.h"
#include "lifecycle.h"
#include "shared/tasks.h"
#include "web_context.h"

namespace korvel::webkit {
namespace {

class WebKitBackend : public engine::EngineBackend {
 public:
  // Called by CefInitialize: the settings of the shared context, which is
  // made when the first view needs it.
  bool Initialize(const engine::AppliedSettings& settings) override {
    StartContext(settings);
    return true;
  }

  // Called by CefShutdown after the engine's threads stopped: closes in
  // progress finish, every browser is let go, then the context.
  void Shutdown() override {
    ReleaseBrowsers();
    StopContext();
  }

  CefRefPtr<CefBrowser> CreateBrowser(const engine::BrowserCreation& creation) override {
    const std::string url = creation.url.ToString();
    CefRefPtr<WebKitBrowser> browser = MakeBrowser(creation.window_info, creation.client, creation.request_context);
    if (!browser) return nullptr;
    if (creation.announce_before_return) {
      AnnounceBrowser(browser, url);
    } else {
      engine::PostUi([browser, url] { AnnounceBrowser(browser, url); });
    }
    return browser.get();
  }
};

}  // namespace

std::unique_ptr<engine::EngineBackend> MakeWebKitBackend() { return std::make_unique<WebKitBackend>(); }

}  // namespace korvel::webkit
