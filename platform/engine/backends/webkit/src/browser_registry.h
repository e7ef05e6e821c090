// The engine's browsers from when they are made until they have closed,
// found by their window, or by the WebKit page id of their view (web
// processes name pages only by that id). Any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "webkit_browser.h"
#include "windows.h"

namespace korvel::webkit {

int NextBrowserId();
void AddLive(CefRefPtr<WebKitBrowser> browser);
void RemoveLive(const CefRefPtr<WebKitBrowser>& browser);
std::vector<CefRefPtr<WebKitBrowser>> Live();
// Every live browser, which are no longer so (at shutdown).
std::vector<CefRefPtr<WebKitBrowser>> TakeLive();
CefRefPtr<WebKitBrowser> FindByWindow(HWND window);

// While a browser's view lives, its page id finds the browser.
void RegisterPage(std::uint64_t page_id, CefRefPtr<WebKitBrowser> browser);
void ForgetPage(std::uint64_t page_id);
// Null for a page no browser of ours shows (the developer tools' own page).
CefRefPtr<WebKitBrowser> BrowserOfPage(std::uint64_t page_id);

}  // namespace korvel::webkit
