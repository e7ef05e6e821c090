// The sim engine's process-wide state: live browsers, the site table, the
// downloads directory and the log of URLs handed to the operating system.
// Thread-safe.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "korvel/sim/site_table.h"
#include "win32/types.h"

namespace korvel::sim {

class SimBrowser;

class World {
 public:
  static World& Get();

  int NextBrowserId() { return next_browser_id_.fetch_add(1) + 1; }
  std::uint32_t NextDownloadId() { return next_download_id_.fetch_add(1) + 1; }
  std::uint64_t NextRequestId() { return next_request_id_.fetch_add(1) + 1; }

  void AddLive(CefRefPtr<SimBrowser> browser);
  void RemoveLive(int id);
  std::vector<CefRefPtr<SimBrowser>> Live();
  CefRefPtr<SimBrowser> FindLive(int id);
  CefRefPtr<SimBrowser> FindByWindow(HWND window);

  void SetSite(const std::string& normalized_url, SiteEntry entry);
  std::optional<SiteEntry> Site(const std::string& normalized_url);
  void ClearSites();

  void AddUrlHandedToOs(const std::string& url);
  std::vector<std::string> UrlsHandedToOs();

  void SetDownloadsDirectory(const std::string& directory);
  std::string DownloadsDirectory();

  // Counts SimBrowser objects in memory.
  std::atomic<int> browser_objects{0};

  // Finishes closes in progress, then releases every live browser (their
  // windows destroyed without events). UI thread.
  void ReleaseBrowsers();
  // ReleaseBrowsers, then the tables and logs back to their start state.
  void Reset();

 private:
  World() = default;

  std::mutex mutex_;
  std::vector<CefRefPtr<SimBrowser>> live_;
  std::map<std::string, SiteEntry> sites_;
  std::vector<std::string> urls_handed_to_os_;
  std::string downloads_directory_;
  std::atomic<int> next_browser_id_{0};
  std::atomic<std::uint32_t> next_download_id_{0};
  std::atomic<std::uint64_t> next_request_id_{0};
};

}  // namespace korvel::sim
