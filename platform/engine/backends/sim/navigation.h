// Frame navigations: OnBeforeBrowse, the request on the IO thread, then the
// load events from the loop (see navigation.cpp for the order).
#pragma once

#include <string>

#include "sim/sim_browser.h"

namespace korvel::sim {

struct NavigationRequest {
  std::string url;  // As given; normalised by the navigation.
  cef_transition_type_t transition = TT_EXPLICIT;
  SimBrowser::HistoryMove history = SimBrowser::HistoryMove::kNew;
  bool user_gesture = false;
};

// Starts a navigation of `frame`: supersedes the frame's navigation in
// flight at once and runs the new one from the loop. UI thread.
void StartNavigation(CefRefPtr<SimFrame> frame, NavigationRequest request);

}  // namespace korvel::sim
