// A recording client that also answers the engine's navigation questions:
// OnBeforeBrowse, OnOpenURLFromTab, OnBeforePopup and OnProtocolExecution
// are written down (with the thread they came on) and answered as the test
// set. Popup browsers are kept apart from the browser the test opened.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "recording_client.h"

namespace korvel::testing {

class NavigationClient : public RecordingClient, public CefRequestHandler, public CefResourceRequestHandler {
 public:
  // OnBeforeBrowse cancels navigations to URLs containing this (never when empty).
  void CancelBrowseContaining(const std::string& part) { cancel_browse_containing_ = part; }
  void SetCancelOpenUrl(bool cancel) { cancel_open_url_ = cancel; }
  void SetRefusePopups(bool refuse) { refuse_popups_ = refuse; }
  // What OnProtocolExecution answers for URLs containing `part`.
  void AllowOsExecutionFor(const std::string& part) { allow_os_execution_for_ = part; }

  // Lines such as "browse http://... gesture=1 redirect=0" in the order they
  // came; safe to read while the IO thread adds to them.
  std::vector<std::string> questions() const;
  bool Asked(const std::string& line) const;
  // The questions starting with `prefix`.
  std::vector<std::string> QuestionsStartingWith(const std::string& prefix) const;
  const std::vector<CefRefPtr<CefBrowser>>& popups() const { return popups_; }

  // CefClient:
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  // CefLifeSpanHandler:
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                     const CefString& target_frame_name, WindowOpenDisposition target_disposition,
                     bool user_gesture, const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                     CefRefPtr<CefDictionaryValue>& extra_info, bool* no_javascript_access) override;
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // CefRequestHandler:
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                      bool user_gesture, bool is_redirect) override;
  bool OnOpenURLFromTab(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                        cef_window_open_disposition_t target_disposition, bool user_gesture) override;
  CefRefPtr<CefResourceRequestHandler> GetResourceRequestHandler(CefRefPtr<CefBrowser> browser,
                                                                 CefRefPtr<CefFrame> frame,
                                                                 CefRefPtr<CefRequest> request, bool is_navigation,
                                                                 bool is_download,
                                                                 const CefString& request_initiator,
                                                                 bool& disable_default_handling) override;

  // CefResourceRequestHandler:
  void OnProtocolExecution(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                           bool& allow_os_execution) override;

  IMPLEMENT_REFCOUNTING(NavigationClient);

 private:
  void Ask(const std::string& line);

  mutable std::mutex mutex_;
  std::vector<std::string> questions_;
  std::vector<CefRefPtr<CefBrowser>> popups_;
  std::string cancel_browse_containing_;
  bool cancel_open_url_ = false;
  bool refuse_popups_ = false;
  std::string allow_os_execution_for_;
};

}  // namespace korvel::testing
