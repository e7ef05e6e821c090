/*
 * Keeps two tables behind one mutex: the live browsers, and the browsers by page id. Both hold
 * counted references, so an entry keeps its browser alive until it is taken out, and lookups hand
 * back a reference of their own that stays valid after the lock is gone. The tables are filled and
 * emptied separately.
 */
#include "browser_registry.h"

#include <map>
#include <mutex>
#include <utility>

namespace korvel::webkit {
namespace {

struct Registry {
  std::mutex mutex;
  int next_id = 1;
  std::vector<CefRefPtr<WebKitBrowser>> live;
  std::map<std::uint64_t, CefRefPtr<WebKitBrowser>> pages;
};

// Never destroyed: lookups may come from other threads while the process ends.
Registry& Browsers() {
  static auto* registry = new Registry();
  return *registry;
}

}  // namespace

int NextBrowserId() {
  std::lock_guard lock(Browsers().mutex);
  return Browsers().next_id++;
}

void AddLive(CefRefPtr<WebKitBrowser> browser) {
  std::lock_guard lock(Browsers().mutex);
  Browsers().live.push_back(std::move(browser));
}

// Removing a browser that is not in the list does nothing.
void RemoveLive(const CefRefPtr<WebKitBrowser>& browser) {
  std::lock_guard lock(Browsers().mutex);
  std::erase(Browsers().live, browser);
}

// A copy, so callers can walk it without the lock while browsers are added or removed.
std::vector<CefRefPtr<WebKitBrowser>> Live() {
  std::lock_guard lock(Browsers().mutex);
  return Browsers().live;
}

std::vector<CefRefPtr<WebKitBrowser>> TakeLive() {
  std::lock_guard lock(Browsers().mutex);
  // Swapped out in one step under the lock, so a browser added meanwhile is not lost; the page
  // table is left alone.
  return std::exchange(Browsers().live, {});
}

CefRefPtr<WebKitBrowser> FindByWindow(HWND window) {
  std::lock_guard lock(Browsers().mutex);
  for (const CefRefPtr<WebKitBrowser>& browser : Browsers().live) {
    if (browser->window() == window) return browser;
  }
  return nullptr;
}

void RegisterPage(std::uint64_t page_id, CefRefPtr<WebKitBrowser> browser) {
  std::lock_guard lock(Browsers().mutex);
  Browsers().pages[page_id] = std::move(browser);
}

void ForgetPage(std::uint64_t page_id) {
  // Declared before the lock, so released after it: this may be the
  // browser's last reference.
  CefRefPtr<WebKitBrowser> browser;
  std::lock_guard lock(Browsers().mutex);
  auto found = Browsers().pages.find(page_id);
  if (found == Browsers().pages.end()) return;
  browser = std::move(found->second);
  Browsers().pages.erase(found);
}

CefRefPtr<WebKitBrowser> BrowserOfPage(std::uint64_t page_id) {
  std::lock_guard lock(Browsers().mutex);
  auto found = Browsers().pages.find(page_id);
  return found != Browsers().pages.end() ? found->second : nullptr;
}

}  // namespace korvel::webkit
