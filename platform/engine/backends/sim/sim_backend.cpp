// The sim engine behind the engine's backend seam.
#include "include/cef_client.h"
#include "korvel/sim/backend.h"
#include "sim/lifecycle.h"
#include "shared/tasks.h"
#include "sim/world.h"

namespace korvel::sim {
namespace {

class SimBackend : public engine::EngineBackend {
 public:
  // Called by CefShutdown after the engine's threads stopped: closes in
  // progress finish and every browser is let go.
  void Shutdown() override { World::Get().ReleaseBrowsers(); }

  CefRefPtr<CefBrowser> CreateBrowser(const engine::BrowserCreation& creation) override {
    const std::string url = creation.url.ToString();
    CefRefPtr<SimBrowser> browser = MakeBrowser(
        {creation.window_info, creation.client, url, creation.settings, creation.request_context, BrowserOrigin()});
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
}  // namespace korvel::sim

namespace korvel::sim {

std::unique_ptr<engine::EngineBackend> MakeSimBackend() { return std::make_unique<SimBackend>(); }

}  // namespace korvel::sim
