// Ctrl + wheel over a view is the embedder's to act on: it reaches the
// browser's window as WM_MOUSEWHEEL with MK_CONTROL, one notch (120) per
// message, and travels up to the window that zooms (a page does not scroll
// meanwhile). The browser's zoom level follows WebKit's zoom however it
// changed.
#pragma once

#include "webkit_browser.h"

namespace korvel::webkit {

// The engine level of a WebKit zoom factor (factor = 1.2^level).
double ZoomLevelOfFactor(double factor);

// Connects the view's wheel and zoom signals. UI thread.
void ConnectWheelZoomSignals(const CefRefPtr<WebKitBrowser>& browser);

}  // namespace korvel::webkit
