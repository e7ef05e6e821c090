// Making, announcing and closing sim browsers.
#pragma once

#include <string>

#include "sim/sim_browser.h"

namespace korvel::sim {

struct BrowserCreationParams {
  const CefWindowInfo& window_info;
  CefRefPtr<CefClient> client;
  std::string url;
  const CefBrowserSettings& settings;
  CefRefPtr<CefRequestContext> context;
  BrowserOrigin origin;
};

// Makes the browser and its window (a window of the engine's own class,
// under the window info's parent, or top-level without one). Null when the
// window cannot be made. UI thread.
CefRefPtr<SimBrowser> MakeBrowser(const BrowserCreationParams& params);
// Calls OnAfterCreated, then starts loading `url` (none when empty). UI thread.
void AnnounceBrowser(CefRefPtr<SimBrowser> browser, const std::string& url);

// Starts the close sequence from the loop unless one runs already. Any thread.
void RequestClose(CefRefPtr<SimBrowser> browser, bool force_close);
// Runs every step of a close in progress now (engine shutdown). UI thread.
void FinishCloseNow(CefRefPtr<SimBrowser> browser);
// Reacts to the browser's window being destroyed. UI thread.
void OnBrowserWindowDestroyed(HWND window);

}  // namespace korvel::sim
