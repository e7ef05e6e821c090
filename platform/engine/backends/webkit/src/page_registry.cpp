/*
 * Keeps a mutex-guarded map from page id to a counted browser reference, so a registered browser
 * stays alive at least until ForgetPage takes its entry out or another registration replaces it.
 */
#include "page_registry.h"

#include <map>
#include <mutex>

namespace korvel::webkit {
namespace {

std::mutex g_mutex;

// Allocated once and never deleted, so no destructor runs at exit under a thread still looking a
// page up. Callers hold g_mutex.
std::map<std::uint64_t, CefRefPtr<WebKitBrowser>>& Pages() {
  static auto* pages = new std::map<std::uint64_t, CefRefPtr<WebKitBrowser>>();
  return *pages;
}

}  // namespace

void RegisterPage(std::uint64_t page_id, CefRefPtr<WebKitBrowser> browser) {
  std::lock_guard lock(g_mutex);
  Pages()[page_id] = std::move(browser);
}

void ForgetPage(std::uint64_t page_id) {
  // Declared before the lock, so released after it: this may be the
  // browser's last reference.
  CefRefPtr<WebKitBrowser> browser;
  std::lock_guard lock(g_mutex);
  auto found = Pages().find(page_id);
  if (found == Pages().end()) return;
  browser = std::move(found->second);
  Pages().erase(found);
}

CefRefPtr<WebKitBrowser> BrowserOfPage(std::uint64_t page_id) {
  std::lock_guard lock(g_mutex);
  auto found = Pages().find(page_id);
  // The reference is copied under the lock, so it stays good if the page is forgotten right after.
  return found != Pages().end() ? found->second : nullptr;
}

}  // namespace korvel::webkit
