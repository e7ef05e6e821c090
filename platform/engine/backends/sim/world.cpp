/*
 * Keeps the simulator's shared state in one object behind one mutex. Lookups hand out copies or
 * counted references, so callers go on working after the lock is released, even if the tables
 * change meanwhile. ReleaseBrowsers empties the live list before it tears the browsers down, and
 * Reset runs it first, then clears the site table, the URL log and the downloads directory. The id
 * counters are left alone, so ids given after a reset do not repeat earlier ones.
 */
#include "sim/world.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "sim/lifecycle.h"
#include "sim/sim_browser.h"
#include "windows.h"

namespace korvel::sim {
namespace {

// The error_code overload reports failure without throwing, and /tmp then stands in. The path is
// only composed here, not created on disk.
std::string DefaultDownloadsDirectory() {
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  return ((error ? std::filesystem::path("/tmp") : temp) / "korvel-downloads").string();
}

}  // namespace

World& World::Get() {
  static World world;
  return world;
}

void World::AddLive(CefRefPtr<SimBrowser> browser) {
  std::lock_guard lock(mutex_);
  live_.push_back(std::move(browser));
}

void World::RemoveLive(int id) {
  // Declared before the lock, so it is destroyed after it: if this was the last reference, the
  // browser's destructor runs with the mutex free.
  CefRefPtr<SimBrowser> removed;
  std::lock_guard lock(mutex_);
  auto it = std::find_if(live_.begin(), live_.end(),
                         [id](const CefRefPtr<SimBrowser>& browser) { return browser->GetIdentifier() == id; });
  if (it == live_.end()) return;
  removed = std::move(*it);
  live_.erase(it);
}

std::vector<CefRefPtr<SimBrowser>> World::Live() {
  std::lock_guard lock(mutex_);
  return live_;
}

CefRefPtr<SimBrowser> World::FindLive(int id) {
  std::lock_guard lock(mutex_);
  for (const CefRefPtr<SimBrowser>& browser : live_) {
    if (browser->GetIdentifier() == id) return browser;
  }
  return nullptr;
}

CefRefPtr<SimBrowser> World::FindByWindow(HWND window) {
  // Without this check a null argument would match a browser whose window() is null.
  if (!window) return nullptr;
  std::lock_guard lock(mutex_);
  for (const CefRefPtr<SimBrowser>& browser : live_) {
    if (browser->window() == window) return browser;
  }
  return nullptr;
}

void World::SetSite(const std::string& normalized_url, SiteEntry entry) {
  std::lock_guard lock(mutex_);
  sites_.insert_or_assign(normalized_url, std::move(entry));
}

std::optional<SiteEntry> World::Site(const std::string& normalized_url) {
  std::lock_guard lock(mutex_);
  auto it = sites_.find(normalized_url);
  if (it == sites_.end()) return std::nullopt;
  return it->second;
}

void World::ClearSites() {
  // Destroyed after the lock, as in RemoveLive, so the entries are freed outside it.
  std::map<std::string, SiteEntry> released;
  std::lock_guard lock(mutex_);
  released.swap(sites_);
}

void World::AddUrlHandedToOs(const std::string& url) {
  std::lock_guard lock(mutex_);
  urls_handed_to_os_.push_back(url);
}

std::vector<std::string> World::UrlsHandedToOs() {
  std::lock_guard lock(mutex_);
  return urls_handed_to_os_;
}

void World::SetDownloadsDirectory(const std::string& directory) {
  std::lock_guard lock(mutex_);
  downloads_directory_ = directory;
}

std::string World::DownloadsDirectory() {
  std::lock_guard lock(mutex_);
  // Empty means not set: the default is worked out on first use and then stored. Setting an empty
  // directory therefore brings the default back.
  if (downloads_directory_.empty()) downloads_directory_ = DefaultDownloadsDirectory();
  return downloads_directory_;
}

void World::ReleaseBrowsers() {
  // Walks a copy of the list without the lock, so finishing a close may remove the browser from
  // live_ during the loop.
  for (CefRefPtr<SimBrowser>& browser : Live()) {
    if (browser->life() == Life::kClosing) FinishCloseNow(browser);
  }
  std::vector<CefRefPtr<SimBrowser>> remaining;
  {
    std::lock_guard lock(mutex_);
    // From here FindLive and FindByWindow no longer see these browsers, and the teardown below can
    // call into World without meeting a held mutex.
    remaining.swap(live_);
  }
  for (CefRefPtr<SimBrowser>& browser : remaining) {
    browser->SetLife(Life::kClosed);
    if (HWND window = browser->window()) {
      // DestroyWindow sends its messages before it returns, so the browser is marked and lets go
      // of the handle first. The local copy still names the window to destroy.
      browser->MarkWindowDestroyedByEngine();
      browser->ForgetWindow();
      ::DestroyWindow(window);
    }
    browser->ReleaseReferences();
  }
}

void World::Reset() {
  // Both calls lock the mutex themselves and it is not recursive, so they must come before the
  // lock below.
  ReleaseBrowsers();
  ClearSites();
  std::lock_guard lock(mutex_);
  urls_handed_to_os_.clear();
  downloads_directory_.clear();
}

}  // namespace korvel::sim
