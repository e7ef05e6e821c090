// The test-facing driver of the sim engine.
#include "korvel/sim/driver.h"

#include "korvel/sim/site_table.h"
#include "sim/sim_browser.h"
#include "sim/urls.h"
#include "sim/world.h"

namespace korvel::sim {

// Forwards the tests' calls to the shared World object, which holds the live browsers, the sites,
// the downloads directory and the log of URLs handed to the system. No state is kept here, so
// Reset on the World covers everything these functions report.
std::vector<CefRefPtr<CefBrowser>> LiveBrowsers() {
  std::vector<CefRefPtr<CefBrowser>> browsers;
  for (CefRefPtr<SimBrowser>& browser : World::Get().Live()) browsers.push_back(browser.get());
  return browsers;
}

CefRefPtr<CefBrowser> FindBrowser(int id) { return World::Get().FindLive(id).get(); }

int LiveBrowserCount() { return static_cast<int>(World::Get().Live().size()); }

int BrowserObjectCount() { return World::Get().browser_objects.load(); }

BrowserRecord Record(CefRefPtr<CefBrowser> browser) {
  // AsSim gives null for a browser that has no simulator object, which yields the default record.
  CefRefPtr<SimBrowser> sim = AsSim(browser);
  return sim ? sim->SnapshotRecord() : BrowserRecord();
}

std::vector<std::string> UrlsHandedToOs() { return World::Get().UrlsHandedToOs(); }

void SetDownloadsDirectory(const std::string& directory) { World::Get().SetDownloadsDirectory(directory); }

std::string DownloadsDirectory() { return World::Get().DownloadsDirectory(); }

void Reset() { World::Get().Reset(); }

// The key is normalized first, so spellings that NormalizeUrl maps together share one entry.
void SetSite(const std::string& url, SiteEntry entry) { World::Get().SetSite(NormalizeUrl(url), std::move(entry)); }

void ClearSites() { World::Get().ClearSites(); }

}  // namespace korvel::sim
