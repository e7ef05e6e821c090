/*
 * Turns engine callbacks into text lines appended to events_, so that a test can check what
 * happened and in which order with plain string searches. Find and WithPrefix read that list, and
 * the handlers only append to it. Apart from DoClose, whose answer the test chooses beforehand, no
 * handler steers the engine.
 */
#include "recording_client.h"

namespace korvel::testing {

// Compares whole lines, so "end" does not find "end 200". A `from` past the end gives -1, since
// the loop never runs.
int RecordingClient::Find(const std::string& event, size_t from) const {
  for (size_t i = from; i < events_.size(); ++i) {
    if (events_[i] == event) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> RecordingClient::WithPrefix(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& event : events_) {
    // rfind with position 0 can match at the start only, which makes it a starts-with test. An
    // empty prefix returns all events.
    if (event.rfind(prefix, 0) == 0) found.push_back(event);
  }
  return found;
}

void RecordingClient::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  browser_ = browser;
  events_.push_back("created");
}

bool RecordingClient::DoClose(CefRefPtr<CefBrowser>) {
  events_.push_back("do close");
  return embedder_closes_window_;
}

void RecordingClient::OnBeforeClose(CefRefPtr<CefBrowser>) {
  events_.push_back("before close");
  browser_ = nullptr;
}

void RecordingClient::OnLoadingStateChange(CefRefPtr<CefBrowser>, bool isLoading, bool canGoBack,
                                           bool canGoForward) {
  // The three digits are loading, back and forward: a page still loading with only a page behind
  // it gives "loading 110".
  events_.push_back(std::string("loading ") + (isLoading ? "1" : "0") + (canGoBack ? "1" : "0") +
                    (canGoForward ? "1" : "0"));
}

void RecordingClient::OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, TransitionType transition_type) {
  // A null frame is written down as not main.
  events_.push_back(frame && frame->IsMain() ? "start" : "start (not main)");
  transitions_.push_back(transition_type);
}

void RecordingClient::OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int httpStatusCode) {
  events_.push_back("end " + std::to_string(httpStatusCode));
}

void RecordingClient::OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, ErrorCode errorCode, const CefString&,
                                  const CefString& failedUrl) {
  events_.push_back("error " + std::to_string(errorCode) + " " + failedUrl.ToString());
}

void RecordingClient::OnAddressChange(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& url) {
  events_.push_back("address " + url.ToString());
}

void RecordingClient::OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) {
  events_.push_back("title " + title.ToString());
}

void RecordingClient::OnFullscreenModeChange(CefRefPtr<CefBrowser>, bool fullscreen) {
  events_.push_back(std::string("fullscreen ") + (fullscreen ? "1" : "0"));
}

}  // namespace korvel::testing
