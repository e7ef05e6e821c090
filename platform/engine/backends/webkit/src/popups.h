// New windows a page asks for (window.open, links with a target, links
// opened in a new tab): the embedder decides, the engine makes the browser.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "webkit_browser.h"

namespace korvel::webkit {

struct PopupAsk {
  std::string url;
  std::string frame_name;
  cef_window_open_disposition_t disposition = WOD_NEW_FOREGROUND_TAB;
  bool user_gesture = false;
  CefPopupFeatures features;
};

// Who loads the popup's page: WebKit, when it asked for the view itself
// (`create`), or the engine, for a link it was told to open elsewhere.
enum class PopupLoad { kByWebKit, kByEngine };

// Refused at once unless a user action on the opener's view started it and
// has opened no window yet (the action is used up either way). Otherwise
// OnBeforePopup for `opener`; unless the handler refuses, a popup browser
// in a window of its own (as the handler left the window info, a top-level
// window owned by the opener's by default) whose view shares the opener's
// web process, announced from the loop. Answers the new view, or null when
// refused or when it could not be made. UI thread.
WebKitWebView* OpenPopup(const CefRefPtr<WebKitBrowser>& opener, const PopupAsk& ask, PopupLoad load);

}  // namespace korvel::webkit
