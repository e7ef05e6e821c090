// A client that writes down what the engine tells it, in order, as short
// lines ("start", "end 200", "title Page one", ...), and keeps the browser
// from OnAfterCreated until OnBeforeClose as an application does.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "include/cef_client.h"

namespace korvel::testing {

class RecordingClient : public CefClient,
                        public CefLifeSpanHandler,
                        public CefLoadHandler,
                        public CefDisplayHandler {
 public:
  // What DoClose answers (true: the test destroys the window itself).
  void SetEmbedderClosesWindow(bool closes) { embedder_closes_window_ = closes; }

  const std::vector<std::string>& events() const { return events_; }
  // The position of the first event equal to `event` at or after `from`;
  // -1 when there is none.
  int Find(const std::string& event, size_t from = 0) const;
  bool Saw(const std::string& event) const { return Find(event) >= 0; }
  // The events starting with `prefix`.
  std::vector<std::string> WithPrefix(const std::string& prefix) const;
  void Clear() { events_.clear(); }
  // Adds an event of a handler a test client adds.
  void Record(std::string event) { events_.push_back(std::move(event)); }
  CefRefPtr<CefBrowser> browser() const { return browser_; }
  const std::vector<cef_transition_type_t>& transitions() const { return transitions_; }

  // CefClient:
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }

  // CefLifeSpanHandler:
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // CefLoadHandler:
  void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack,
                            bool canGoForward) override;
  void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                   TransitionType transition_type) override;
  void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                   const CefString& errorText, const CefString& failedUrl) override;

  // CefDisplayHandler:
  void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& url) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  void OnFullscreenModeChange(CefRefPtr<CefBrowser> browser, bool fullscreen) override;

 private:
  std::vector<std::string> events_;
  std::vector<cef_transition_type_t> transitions_;
  CefRefPtr<CefBrowser> browser_;
  bool embedder_closes_window_ = false;

  IMPLEMENT_REFCOUNTING(RecordingClient);
};

}  // namespace korvel::testing
