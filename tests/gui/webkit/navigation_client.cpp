/*
 * Turns each engine callback about a navigation into one line of text in questions_, tagged with
 * the thread it came on, and returns the answer the test chose beforehand. The callbacks build the
 * line and pass it to Ask, which appends it under mutex_; the reading methods take the same lock,
 * because protocol questions arrive on the IO thread while tests read from their own. Browser
 * creation and closing split on IsPopup: popups go into popups_, and the test's own browser goes
 * on to RecordingClient.
 */
#include "navigation_client.h"

#include <algorithm>

#include "include/cef_task.h"

namespace korvel::testing {
namespace {

const char* Thread() {
  if (CefCurrentlyOn(TID_UI)) return "ui";
  return CefCurrentlyOn(TID_IO) ? "io" : "other";
}

std::string Flag(bool value) { return value ? "1" : "0"; }

}  // namespace

std::vector<std::string> NavigationClient::questions() const {
  std::lock_guard lock(mutex_);
  return questions_;
}

// Matches the whole line, thread tag included, so a question that came on another thread does not
// count.
bool NavigationClient::Asked(const std::string& line) const {
  std::lock_guard lock(mutex_);
  return std::find(questions_.begin(), questions_.end(), line) != questions_.end();
}

std::vector<std::string> NavigationClient::QuestionsStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  // questions() hands back a copy made under the lock. Locking mutex_ here as well would deadlock,
  // since std::mutex is not recursive.
  for (const std::string& line : questions()) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

void NavigationClient::Ask(const std::string& line) {
  std::lock_guard lock(mutex_);
  questions_.push_back(line + " @" + Thread());
}

bool NavigationClient::OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& target_url,
                                     const CefString& target_frame_name, WindowOpenDisposition target_disposition,
                                     bool user_gesture, const CefPopupFeatures&, CefWindowInfo&, CefRefPtr<CefClient>&,
                                     CefBrowserSettings&, CefRefPtr<CefDictionaryValue>&, bool*) {
  Ask("popup " + target_url.ToString() + " disposition=" + std::to_string(target_disposition) +
      " gesture=" + Flag(user_gesture) + " name=" + target_frame_name.ToString());
  return refuse_popups_;
}

void NavigationClient::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  if (!browser->IsPopup()) {
    RecordingClient::OnAfterCreated(browser);
    return;
  }
  popups_.push_back(browser);
}

void NavigationClient::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  if (!browser->IsPopup()) {
    RecordingClient::OnBeforeClose(browser);
    return;
  }
  // IsSame compares the browsers themselves and not the pointers held to them.
  std::erase_if(popups_, [&](const CefRefPtr<CefBrowser>& popup) { return popup->IsSame(browser); });
}

bool NavigationClient::OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                      CefRefPtr<CefRequest> request, bool user_gesture, bool is_redirect) {
  const std::string url = request->GetURL().ToString();
  Ask(std::string(browser->IsPopup() ? "popup-browse " : "browse ") + url + " gesture=" + Flag(user_gesture) +
      " redirect=" + Flag(is_redirect) + (frame && frame->IsMain() ? "" : " (not main)"));
  // The empty check matters: find("") succeeds at position 0 and would cancel every navigation.
  return !cancel_browse_containing_.empty() && url.find(cancel_browse_containing_) != std::string::npos;
}

bool NavigationClient::OnOpenURLFromTab(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& target_url,
                                        cef_window_open_disposition_t target_disposition, bool user_gesture) {
  Ask("open-url " + target_url.ToString() + " disposition=" + std::to_string(target_disposition) +
      " gesture=" + Flag(user_gesture));
  return cancel_open_url_;
}

CefRefPtr<CefResourceRequestHandler> NavigationClient::GetResourceRequestHandler(CefRefPtr<CefBrowser>,
                                                                               CefRefPtr<CefFrame>,
                                                                               CefRefPtr<CefRequest>, bool, bool,
                                                                               const CefString&, bool&) {
  // OnProtocolExecution belongs to the resource request handler, so returning this object is what
  // brings those questions here.
  return this;
}

void NavigationClient::OnProtocolExecution(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest> request,
                                           bool& allow_os_execution) {
  const std::string url = request->GetURL().ToString();
  Ask("protocol " + url);
  // Written either way, so the value the engine passed in never decides. An empty setting allows
  // nothing.
  allow_os_execution = !allow_os_execution_for_.empty() && url.find(allow_os_execution_for_) != std::string::npos;
}

}  // namespace korvel::testing
