// Shared helpers of the sim engine's tests: a fixture with a running engine
// on fresh layers, a client that records every callback (with the thread it
// came on) and answers as told, and small helpers to make browsers.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "include/cef_app.h"
#include "include/cef_client.h"
#include "include/cef_task.h"
#include "korvel/sim/driver.h"
#include "korvel/sim/page_events.h"
#include "korvel/sim/site_table.h"
#include "support/engine_fixture.h"
#include "windows.h"

namespace sim_test {

// How the recording client answers; change before the event is raised.
struct Answers {
  // CEF takes true from OnBeforeBrowse as a request to cancel, so the default lets navigations go
  // on.
  bool cancel_browse = false;
  bool provide_resource_hooks = true;
  // RV_CONTINUE lets the request proceed at once, RV_CANCEL stops it, and RV_CONTINUE_ASYNC holds
  // it until the callback is answered.
  cef_return_value_t before_resource_load = RV_CONTINUE;
  bool continue_async_load = true;  // With RV_CONTINUE_ASYNC: the later answer.
  // OnProtocolExecution has no return value; CEF reads this answer from its reference argument.
  bool allow_os_execution = false;
  bool certificate_continue = false;  // OnCertificateError answers and allows.
  std::string load_on_certificate_error;  // Main-frame load started inside it.
  // In CEF, true from GetAuthCredentials promises an answer through the callback, while false
  // cancels the request.
  bool auth_continue = false;
  bool quota_grant = false;
  int select_certificate = -2;  // -2: engine default; -1: none; else an index.
  // False from DoClose lets CEF send the normal close to the top-level window that hosts the
  // browser; true leaves the closing to the client.
  bool do_close = false;
  // For focus, popups, URLs opened from a tab and entering drags alike, CEF takes true from the
  // handler as a refusal, so a false answer permits the action.
  bool refuse_focus = false;
  bool cancel_popup = false;
  bool cancel_open_url = false;
  // CEF asks OnPreKeyEvent before the page sees the key, and OnKeyEvent only after the page has
  // left it unhandled. A key consumed at the first step therefore doesn't reach the second.
  bool pre_key_consumes = false;
  bool key_consumes = false;
  // Matters to CEF only when OnPreKeyEvent returns false: it announces that OnKeyEvent will treat
  // the key as a shortcut.
  bool mark_shortcut = false;
  bool refuse_drag = false;
  // OnBeforeDownload returns nothing, so the answer is whether its callback is continued; CEF
  // cancels a download that gets no such answer.
  bool continue_download = true;
  bool show_save_dialog = true;
  std::string download_path;
  // True from RunContextMenu means that the client shows the menu itself and must finish by
  // continuing or cancelling the callback.
  bool run_custom_menu = false;
  int custom_menu_choice = 0;
  // True from OnContextMenuCommand tells CEF that the command is done, so the engine's own action
  // for it is skipped.
  bool handle_menu_command = false;
  std::vector<int> remove_menu_items;
};

// Records "Callback detail" lines in call order; lines of IO-thread hooks end
// in " @io", of UI-thread callbacks in " @ui", of any other thread " @other".
class RecordingClient : public CefClient,
                        public CefContextMenuHandler,
                        public CefDisplayHandler,
                        public CefDownloadHandler,
                        public CefDragHandler,
                        public CefFocusHandler,
                        public CefKeyboardHandler,
                        public CefLifeSpanHandler,
                        public CefLoadHandler,
                        public CefRequestHandler,
                        public CefResourceRequestHandler {
 public:
  // `alive` is optional and stays the caller's. It must outlive the last reference to the client,
  // which the engine may hold longer than the test does.
  explicit RecordingClient(std::atomic<int>* alive = nullptr);
  ~RecordingClient() override;

  // A public field without a locking accessor, while CEF asks some of these questions on its IO
  // thread; hence the rule to set answers before the event.
  Answers answers;

  // Returns a copy, so a test can walk through the lines while later callbacks add more.
  std::vector<std::string> events();
  // The events whose line starts with one of `prefixes`.
  std::vector<std::string> events(const std::vector<std::string>& prefixes);
  // LoadedBrowser calls this after its loop run, so that the lines of creation and first load
  // don't mix with those a test is about.
  void ClearEvents();
  // Browsers announced through OnAfterCreated, in order.
  std::vector<CefRefPtr<CefBrowser>> created();
  // CEF wants browser references gone before it shuts down, so don't keep the result in anything
  // that outlives TearDown.
  CefRefPtr<CefBrowser> last_created();

  // CefClient:
  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return this; }
  // Like the other getters, this returns the client itself, so one object hears all the interfaces
  // and their lines form a single sequence. A getter left at CEF's default returns null, and its
  // group of callbacks would not arrive.
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefDownloadHandler> GetDownloadHandler() override { return this; }
  CefRefPtr<CefDragHandler> GetDragHandler() override { return this; }
  CefRefPtr<CefFocusHandler> GetFocusHandler() override { return this; }
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  // CefContextMenuHandler:
  void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) override;
  bool RunContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefContextMenuParams> params,
                      CefRefPtr<CefMenuModel> model, CefRefPtr<CefRunContextMenuCallback> callback) override;
  bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefContextMenuParams> params, int command_id, EventFlags event_flags) override;
  void OnContextMenuDismissed(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override;

  // CefDisplayHandler:
  void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& url) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  void OnFullscreenModeChange(CefRefPtr<CefBrowser> browser, bool fullscreen) override;
  // True tells CEF that the resize was handled here; false asks for the default handling.
  bool OnAutoResize(CefRefPtr<CefBrowser> browser, const CefSize& new_size) override;

  // CefDownloadHandler:
  void OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                        const CefString& suggested_name, CefRefPtr<CefBeforeDownloadCallback> callback) override;
  // CEF may call this many times for one download, also before OnBeforeDownload, so tests
  // shouldn't rely on an exact number of lines.
  void OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                         CefRefPtr<CefDownloadItemCallback> callback) override;

  // CefDragHandler:
  bool OnDragEnter(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDragData> drag_data, DragOperationsMask mask) override;

  // CefFocusHandler:
  bool OnSetFocus(CefRefPtr<CefBrowser> browser, FocusSource source) override;

  // CefKeyboardHandler:
  bool OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, CefEventHandle os_event,
                     bool* is_keyboard_shortcut) override;
  bool OnKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, CefEventHandle os_event) override;

  // CefLifeSpanHandler:
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                     const CefString& target_frame_name, WindowOpenDisposition target_disposition, bool user_gesture,
                     const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo, CefRefPtr<CefClient>& client,
                     CefBrowserSettings& settings, CefRefPtr<CefDictionaryValue>& extra_info,
                     bool* no_javascript_access) override;
  // For a popup this is the first callback that carries the new browser; OnBeforePopup is given
  // the opener instead.
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  // Follows DoClose and is the last life span callback for a browser, just before it is destroyed.
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // CefLoadHandler:
  void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack, bool canGoForward) override;
  // CEF reports start and end for each frame, so a page with one iframe gives two of each, while
  // OnLoadingStateChange speaks for the browser as a whole.
  void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, TransitionType transition_type) override;
  void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                   const CefString& errorText, const CefString& failedUrl) override;

  // CefRequestHandler:
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                      bool user_gesture, bool is_redirect) override;
  bool OnOpenURLFromTab(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                        cef_window_open_disposition_t target_disposition, bool user_gesture) override;
  // CEF calls this and the resource request hooks on its IO thread, not on the UI thread where
  // page and window callbacks arrive.
  CefRefPtr<CefResourceRequestHandler> GetResourceRequestHandler(CefRefPtr<CefBrowser> browser,
                                                                 CefRefPtr<CefFrame> frame,
                                                                 CefRefPtr<CefRequest> request, bool is_navigation,
                                                                 bool is_download, const CefString& request_initiator,
                                                                 bool& disable_default_handling) override;
  bool GetAuthCredentials(CefRefPtr<CefBrowser> browser, const CefString& origin_url, bool isProxy,
                          const CefString& host, int port, const CefString& realm, const CefString& scheme,
                          CefRefPtr<CefAuthCallback> callback) override;
  bool OnQuotaRequest(CefRefPtr<CefBrowser> browser, const CefString& origin_url, int64 new_size,
                      CefRefPtr<CefRequestCallback> callback) override;
  bool OnCertificateError(CefRefPtr<CefBrowser> browser, cef_errorcode_t cert_error, const CefString& request_url,
                          CefRefPtr<CefSSLInfo> ssl_info, CefRefPtr<CefRequestCallback> callback) override;
  // CEF separates two outcomes here: false leaves the choice to the engine, while true with a null
  // certificate passed to the callback continues without one.
  bool OnSelectClientCertificate(CefRefPtr<CefBrowser> browser, bool isProxy, const CefString& host, int port,
                                 const X509CertificateList& certificates,
                                 CefRefPtr<CefSelectClientCertificateCallback> callback) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, TerminationStatus status) override;

  // CefResourceRequestHandler:
  cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                          CefRefPtr<CefRequest> request,
                                          CefRefPtr<CefRequestCallback> callback) override;
  // Null lets the request load in the normal way.
  CefRefPtr<CefResourceHandler> GetResourceHandler(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                                   CefRefPtr<CefRequest> request) override;
  void OnResourceLoadComplete(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                              CefRefPtr<CefResponse> response, URLRequestStatus status,
                              int64 received_content_length) override;
  void OnProtocolExecution(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                           bool& allow_os_execution) override;

  // Served by GetResourceHandler when set.
  CefRefPtr<CefResourceHandler> resource_handler;

 private:
  void Log(const std::string& line);

  // Borrowed counter, null when the client was made without one.
  std::atomic<int>* alive_;
  // For the recorded lines and browsers: CEF's UI and IO threads add to them while a test may be
  // reading.
  std::mutex mutex_;
  std::vector<std::string> events_;
  std::vector<CefRefPtr<CefBrowser>> created_;

  // Supplies the one reference count that the handler bases share. The last CefRefPtr to let go
  // deletes the object, so create it with new and never on the stack.
  IMPLEMENT_REFCOUNTING(RecordingClient);
};

// "main" for the main frame, else "sub:<frame name>".
std::string FrameLabel(CefRefPtr<CefFrame> frame);

// The shared engine fixture with the engine started, a recording client and
// a window to host browsers in.
class SimTest : public korvel::testing::EngineFixture {
 protected:
  // Returns early, without a client or parent window, when the engine fails to start. A fixture
  // that extends this one should call it first and check HasFatalFailure() before using either.
  void SetUp() override;
  // Expects the count of live clients to be zero after the engine's teardown, so a client
  // reference kept in a derived fixture must be cleared before calling this.
  void TearDown() override;

  // A top-level window to host browsers in.
  static HWND MakeParentWindow() { return MakeHostWindow(L"SimTestParent"); }
  // CreateBrowserSync as a child of the parent window.
  CefRefPtr<CefBrowser> CreateBrowser(CefRefPtr<CefClient> client, const std::string& url);
  // Creates a browser, loads `url` and runs the loop, then clears the events.
  CefRefPtr<CefBrowser> LoadedBrowser(const std::string& url);

  // Null until SetUp has started the engine, and null again as soon as TearDown begins.
  CefRefPtr<RecordingClient> client_;
  // Members are destroyed in reverse order, so this counter goes before `client_`; TearDown has to
  // clear that pointer while the counter still exists.
  std::atomic<int> clients_alive_{0};
  HWND parent_ = nullptr;
};

}  // namespace sim_test
