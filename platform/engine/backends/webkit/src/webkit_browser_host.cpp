// The host side of a WebKit browser: closing, focus and zoom.
#include <cmath>

#include "focus.h"
#include "lifecycle.h"
#include "webkit_browser.h"

namespace korvel::webkit {

void WebKitBrowser::CloseBrowser(bool force_close) { RequestClose(this, force_close); }

bool WebKitBrowser::TryCloseBrowser() {
  if (life() == Life::kClosed) return true;
  RequestClose(this, false);
  return false;
}

void WebKitBrowser::SetFocus(bool focus) {
  // The focus handler is asked (and told) by the view's own focus signals.
  OnView([this, focus](WebKitWebView*) {
    if (focus) {
      GiveFocus(this, FOCUS_SOURCE_SYSTEM);
    } else {
      TakeFocusAway(this);
    }
  });
}

double WebKitBrowser::GetZoomLevel() {
  std::lock_guard lock(mutex_);
  return zoom_level_;
}

void WebKitBrowser::SetZoomLevel(double zoomLevel) {
  {
    std::lock_guard lock(mutex_);
    zoom_level_ = zoomLevel;
  }
  // Each level is 20% more than the one below; WebKit keeps the factor for
  // the view across its navigations, as the engine keeps the level.
  const double factor = std::pow(1.2, zoomLevel);
  OnView([factor](WebKitWebView* view) { webkit_web_view_set_zoom_level(view, factor); });
}

void WebKitBrowser::SetCachedZoomLevel(double level) {
  std::lock_guard lock(mutex_);
  zoom_level_ = level;
}

void WebKitBrowser::SetMouseCursorChangeDisabled(bool disabled) {
  std::lock_guard lock(mutex_);
  cursor_change_disabled_ = disabled;
}

bool WebKitBrowser::IsMouseCursorChangeDisabled() {
  std::lock_guard lock(mutex_);
  return cursor_change_disabled_;
}

}  // namespace korvel::webkit
