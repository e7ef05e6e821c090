// Which browser shows the page with a given WebKit page id: web processes
// name pages only by that id. Any thread.
#pragma once

#include <cstdint>

#include "webkit_browser.h"

namespace korvel::webkit {

void RegisterPage(std::uint64_t page_id, CefRefPtr<WebKitBrowser> browser);
void ForgetPage(std::uint64_t page_id);
// Null for a page no browser of ours shows (the developer tools' own page).
CefRefPtr<WebKitBrowser> BrowserOfPage(std::uint64_t page_id);

}  // namespace korvel::webkit
