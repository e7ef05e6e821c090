/*
 * Implements a browser client for tests that writes down the callbacks it receives and replies
 * with values the test has chosen. A callback builds one text line from its arguments, Log appends
 * the calling thread's tag and stores it, and then the callback gives its reply, usually taken
 * from answers. Callbacks arrive on both the IO and the UI thread, so events_ and created_ are
 * read and written under mutex_. Tests compare the recorded lines as exact strings, so changing a
 * line's wording, spacing or field order breaks those comparisons.
 */
#include "unit/sim/sim_fixture.h"

#include <algorithm>

#include "korvel/sim/records.h"

namespace sim_test {
namespace {

// The tag begins with a space because Log appends it straight to the line, which gives for example
// "OnQuotaRequest 1024 @io".
std::string ThreadTag() {
  if (CefCurrentlyOn(TID_IO)) return " @io";
  if (CefCurrentlyOn(TID_UI)) return " @ui";
  return " @other";
}

// std::to_string would turn a bool into 1 or 0, while the expected lines spell out true or false.
std::string Bool(bool value) { return value ? "true" : "false"; }

// Answers a resource load the hook put off, from the loop.
class AnswerLater : public CefTask {
 public:
  // The task keeps its own reference to the callback, so the callback stays alive until the loop
  // runs Execute.
  AnswerLater(CefRefPtr<CefRequestCallback> callback, bool allow) : callback_(callback), allow_(allow) {}
  void Execute() override { callback_->Continue(allow_); }

 private:
  CefRefPtr<CefRequestCallback> callback_;
  const bool allow_;
  IMPLEMENT_REFCOUNTING(AnswerLater);
};

}  // namespace

// A null frame gives "none" and a subframe named "ad" gives "sub:ad"; a subframe without a name
// gives just "sub:".
std::string FrameLabel(CefRefPtr<CefFrame> frame) {
  if (!frame) return "none";
  return frame->IsMain() ? "main" : "sub:" + frame->GetName().ToString();
}

// A null counter means nothing is counted. Otherwise the destructor takes back the increment made
// here, so the counter must outlive the client.
RecordingClient::RecordingClient(std::atomic<int>* alive) : alive_(alive) {
  if (alive_) ++*alive_;
}

RecordingClient::~RecordingClient() {
  if (alive_) --*alive_;
}

// ThreadTag runs on the caller's thread, so the tag shows where the callback arrived. Log takes
// mutex_ itself, so callers log before they take the lock, as OnAfterCreated does.
void RecordingClient::Log(const std::string& line) {
  std::lock_guard lock(mutex_);
  events_.push_back(line + ThreadTag());
}

// Returns a copy, so the caller can walk the lines without the lock while callbacks go on adding
// new ones.
std::vector<std::string> RecordingClient::events() {
  std::lock_guard lock(mutex_);
  return events_;
}

// Filters the copy made by the other overload, so the lock is not held while matching. Order is
// kept, and a line that matches several prefixes appears once.
std::vector<std::string> RecordingClient::events(const std::vector<std::string>& prefixes) {
  std::vector<std::string> kept;
  for (const std::string& line : events()) {
    // rfind limited to position 0 is a starts-with test. The prefix "OnLoad" would also pick up
    // "OnLoadingStateChange", while "OnLoadEnd" does not. An empty prefix list keeps nothing.
    if (std::any_of(prefixes.begin(), prefixes.end(),
                    [&line](const std::string& prefix) { return line.rfind(prefix, 0) == 0; })) {
      kept.push_back(line);
    }
  }
  return kept;
}

// Leaves created_ untouched, so last_created still finds its browser after a clear.
void RecordingClient::ClearEvents() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

std::vector<CefRefPtr<CefBrowser>> RecordingClient::created() {
  std::lock_guard lock(mutex_);
  return created_;
}

// Gives null before the first OnAfterCreated. OnBeforeClose does not take browsers off the list,
// so the result may be one that has since closed.
CefRefPtr<CefBrowser> RecordingClient::last_created() {
  std::lock_guard lock(mutex_);
  return created_.empty() ? nullptr : created_.back();
}

// CefContextMenuHandler

void RecordingClient::OnBeforeContextMenu(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame,
                                          CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) {
  Log("OnBeforeContextMenu " + FrameLabel(frame) + " flags=" + std::to_string(params->GetTypeFlags()));
  // The model is edited before the menu is shown, so the removed entries do not appear in it.
  for (int id : answers.remove_menu_items) model->Remove(id);
}

bool RecordingClient::RunContextMenu(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefContextMenuParams>,
                                     CefRefPtr<CefMenuModel>, CefRefPtr<CefRunContextMenuCallback> callback) {
  Log("RunContextMenu");
  // False leaves the menu to the engine's own display, and the callback is then not used.
  if (!answers.run_custom_menu) return false;
  // A choice of 0 means the custom menu closes without a command. Both branches answer the
  // callback before true is returned, because true tells the engine that the client runs the menu
  // itself.
  if (answers.custom_menu_choice != 0) {
    callback->Continue(answers.custom_menu_choice, EVENTFLAG_NONE);
  } else {
    callback->Cancel();
  }
  return true;
}

bool RecordingClient::OnContextMenuCommand(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefContextMenuParams>,
                                           int command_id, EventFlags) {
  Log("OnContextMenuCommand " + std::to_string(command_id));
  return answers.handle_menu_command;
}

void RecordingClient::OnContextMenuDismissed(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>) {
  Log("OnContextMenuDismissed");
}

// CefDisplayHandler

void RecordingClient::OnAddressChange(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, const CefString& url) {
  Log("OnAddressChange " + FrameLabel(frame) + " " + url.ToString());
}

void RecordingClient::OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) {
  Log("OnTitleChange " + title.ToString());
}

void RecordingClient::OnFullscreenModeChange(CefRefPtr<CefBrowser>, bool fullscreen) {
  Log("OnFullscreenModeChange " + Bool(fullscreen));
}

bool RecordingClient::OnAutoResize(CefRefPtr<CefBrowser>, const CefSize& new_size) {
  Log("OnAutoResize " + std::to_string(new_size.width) + "x" + std::to_string(new_size.height));
  // This reply is fixed rather than taken from answers: true reports the resize as handled.
  return true;
}

// CefDownloadHandler

void RecordingClient::OnBeforeDownload(CefRefPtr<CefBrowser>, CefRefPtr<CefDownloadItem> item,
                                       const CefString& suggested_name, CefRefPtr<CefBeforeDownloadCallback> callback) {
  Log("OnBeforeDownload " + suggested_name.ToString() + " total=" + std::to_string(item->GetTotalBytes()));
  // Skipping Continue means the download does not go ahead, which DownloadNotContinuedIsCancelled
  // relies on.
  if (answers.continue_download) {
    // An empty download_path falls back to the suggested name. The explicit CefString gives both
    // arms of the conditional the same type.
    callback->Continue(answers.download_path.empty() ? suggested_name : CefString(answers.download_path),
                       answers.show_save_dialog);
  }
}

void RecordingClient::OnDownloadUpdated(CefRefPtr<CefBrowser>, CefRefPtr<CefDownloadItem> item,
                                        CefRefPtr<CefDownloadItemCallback>) {
  // Completion is tested before cancellation, and whatever is neither counts as progress, so 5 of
  // 10 bytes is logged as "progress 5/10".
  std::string state = item->IsComplete() ? "complete" : item->IsCanceled() ? "canceled" : "progress";
  Log("OnDownloadUpdated " + state + " " + std::to_string(item->GetReceivedBytes()) + "/" +
      std::to_string(item->GetTotalBytes()));
}

// CefDragHandler

bool RecordingClient::OnDragEnter(CefRefPtr<CefBrowser>, CefRefPtr<CefDragData> drag_data, DragOperationsMask mask) {
  Log("OnDragEnter mask=" + std::to_string(mask) + " fragment=" + Bool(drag_data->IsFragment()) +
      " link=" + Bool(drag_data->IsLink()));
  // True cancels the drag, hence the name of the answer.
  return answers.refuse_drag;
}

// CefFocusHandler

bool RecordingClient::OnSetFocus(CefRefPtr<CefBrowser>, FocusSource source) {
  Log(std::string("OnSetFocus ") + (source == FOCUS_SOURCE_NAVIGATION ? "navigation" : "system"));
  // True keeps the browser from taking the focus.
  return answers.refuse_focus;
}

// CefKeyboardHandler

bool RecordingClient::OnPreKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent& event, CefEventHandle os_event,
                                    bool* is_keyboard_shortcut) {
  Log("OnPreKeyEvent type=" + std::to_string(event.type) + " key=" + std::to_string(event.windows_key_code) +
      " editable=" + Bool(event.focus_on_editable_field != 0) + " native=" + Bool(os_event != nullptr));
  // The flag is written only when the test asks for it and a pointer was passed; otherwise the
  // engine's value stays as it was.
  if (answers.mark_shortcut && is_keyboard_shortcut) *is_keyboard_shortcut = true;
  return answers.pre_key_consumes;
}

bool RecordingClient::OnKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent& event, CefEventHandle) {
  Log("OnKeyEvent type=" + std::to_string(event.type));
  return answers.key_consumes;
}

// CefLifeSpanHandler

bool RecordingClient::OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, const CefString& target_url,
                                    const CefString&, WindowOpenDisposition target_disposition, bool user_gesture,
                                    const CefPopupFeatures&, CefWindowInfo&, CefRefPtr<CefClient>&,
                                    CefBrowserSettings&, CefRefPtr<CefDictionaryValue>&, bool*) {
  Log("OnBeforePopup " + FrameLabel(frame) + " " + target_url.ToString() + " wod=" +
      std::to_string(target_disposition) + " gesture=" + Bool(user_gesture));
  // True stops the popup from being created. The window info, client and settings arguments stay
  // as the engine passed them.
  return answers.cancel_popup;
}

void RecordingClient::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  // Log locks and releases mutex_, so it has to finish before the lock below is taken; the other
  // order would take the same mutex twice on one thread.
  Log("OnAfterCreated " + std::to_string(browser->GetIdentifier()));
  std::lock_guard lock(mutex_);
  created_.push_back(browser);
}

bool RecordingClient::DoClose(CefRefPtr<CefBrowser> browser) {
  // IsWindow asks the system whether the handle still names an existing window, so a stale handle
  // logs false here. OnBeforeClose only tests the handle for null, so the two "window=" fields
  // answer different questions.
  Log("DoClose " + std::to_string(browser->GetIdentifier()) +
      " window=" + Bool(::IsWindow(browser->GetHost()->GetWindowHandle()) != FALSE));
  return answers.do_close;
}

void RecordingClient::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  Log("OnBeforeClose " + std::to_string(browser->GetIdentifier()) +
      " window=" + Bool(browser->GetHost()->GetWindowHandle() != nullptr));
}

// CefLoadHandler

void RecordingClient::OnLoadingStateChange(CefRefPtr<CefBrowser>, bool isLoading, bool canGoBack, bool canGoForward) {
  Log("OnLoadingStateChange " + Bool(isLoading) + " back=" + Bool(canGoBack) + " forward=" + Bool(canGoForward));
}

void RecordingClient::OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, TransitionType transition_type) {
  // Enum values are logged as numbers, here and in the other callbacks, so expected lines contain
  // the numeric value and not the constant's name.
  Log("OnLoadStart " + FrameLabel(frame) + " tt=" + std::to_string(transition_type));
}

void RecordingClient::OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, int httpStatusCode) {
  Log("OnLoadEnd " + FrameLabel(frame) + " " + std::to_string(httpStatusCode));
}

void RecordingClient::OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                                  const CefString& errorText, const CefString& failedUrl) {
  Log("OnLoadError " + FrameLabel(frame) + " " + std::to_string(errorCode) + " " + errorText.ToString() + " " +
      failedUrl.ToString());
}

// CefRequestHandler

bool RecordingClient::OnBeforeBrowse(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                                     bool, bool) {
  Log("OnBeforeBrowse " + FrameLabel(frame) + " " + request->GetURL().ToString());
  return answers.cancel_browse;
}

bool RecordingClient::OnOpenURLFromTab(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& target_url,
                                       cef_window_open_disposition_t target_disposition, bool) {
  Log("OnOpenURLFromTab " + target_url.ToString() + " wod=" + std::to_string(target_disposition));
  return answers.cancel_open_url;
}

CefRefPtr<CefResourceRequestHandler> RecordingClient::GetResourceRequestHandler(
    CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest> request, bool is_navigation, bool, const CefString&,
    bool&) {
  Log("GetResourceRequestHandler " + request->GetURL().ToString() + " navigation=" + Bool(is_navigation));
  // Returning this object makes the resource callbacks further down arrive on the same client and
  // land in the same event list. With null this client is not offered as the handler for the
  // request.
  return answers.provide_resource_hooks ? this : nullptr;
}

bool RecordingClient::GetAuthCredentials(CefRefPtr<CefBrowser>, const CefString&, bool isProxy, const CefString& host,
                                         int port, const CefString& realm, const CefString&,
                                         CefRefPtr<CefAuthCallback> callback) {
  Log("GetAuthCredentials proxy=" + Bool(isProxy) + " " + host.ToString() + ":" + std::to_string(port) + " " +
      realm.ToString());
  // False supplies no credentials; in the tests such a load ends with ERR_ACCESS_DENIED.
  if (!answers.auth_continue) return false;
  callback->Continue("user", "secret");
  return true;
}

bool RecordingClient::OnQuotaRequest(CefRefPtr<CefBrowser>, const CefString&, int64 new_size,
                                     CefRefPtr<CefRequestCallback> callback) {
  Log("OnQuotaRequest " + std::to_string(new_size));
  // A refusal is an answer too: the callback gets false, but the method still returns true because
  // the request has been dealt with.
  callback->Continue(answers.quota_grant);
  return true;
}

bool RecordingClient::OnCertificateError(CefRefPtr<CefBrowser> browser, cef_errorcode_t cert_error,
                                         const CefString& request_url, CefRefPtr<CefSSLInfo> ssl_info,
                                         CefRefPtr<CefRequestCallback> callback) {
  // Without ssl_info the line says "status=0".
  Log("OnCertificateError " + std::to_string(cert_error) + " " + request_url.ToString() +
      " status=" + std::to_string(ssl_info ? static_cast<unsigned>(ssl_info->GetCertStatus()) : 0u));
  // The replacement load starts inside the callback, before the failing request has its decision,
  // so it can take over from that request.
  if (!answers.load_on_certificate_error.empty()) {
    browser->GetMainFrame()->LoadURL(answers.load_on_certificate_error);
  }
  if (!answers.certificate_continue) return false;
  callback->Continue(true);
  return true;
}

bool RecordingClient::OnSelectClientCertificate(CefRefPtr<CefBrowser>, bool, const CefString& host, int,
                                                const X509CertificateList& certificates,
                                                CefRefPtr<CefSelectClientCertificateCallback> callback) {
  Log("OnSelectClientCertificate " + host.ToString() + " offered=" + std::to_string(certificates.size()));
  // -2 leaves the choice to the engine, 0 and above is an index into certificates, and other
  // values such as -1 answer with no certificate. The index must be below certificates.size(),
  // since operator[] does not check it.
  if (answers.select_certificate == -2) return false;
  if (answers.select_certificate >= 0) {
    callback->Select(certificates[static_cast<size_t>(answers.select_certificate)]);
  } else {
    callback->Select(nullptr);
  }
  return true;
}

void RecordingClient::OnRenderProcessTerminated(CefRefPtr<CefBrowser>, TerminationStatus status) {
  Log("OnRenderProcessTerminated " + std::to_string(status));
}

// CefResourceRequestHandler

cef_return_value_t RecordingClient::OnBeforeResourceLoad(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                         CefRefPtr<CefRequest> request,
                                                         CefRefPtr<CefRequestCallback> callback) {
  Log("OnBeforeResourceLoad " + request->GetURL().ToString());
  if (answers.before_resource_load == RV_CONTINUE_ASYNC) {
    // Answered later, from another engine thread.
    const bool allow = answers.continue_async_load;
    // The task is only queued here, so the hook returns RV_CONTINUE_ASYNC first and the load waits
    // until the loop runs Execute.
    CefPostTask(TID_UI, CefRefPtr<CefTask>(new AnswerLater(callback, allow)));
  }
  return answers.before_resource_load;
}

CefRefPtr<CefResourceHandler> RecordingClient::GetResourceHandler(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                                  CefRefPtr<CefRequest> request) {
  Log("GetResourceHandler " + request->GetURL().ToString());
  // The same handler object is returned for each request while it is set. Null lets the load
  // proceed without one.
  return resource_handler;
}

void RecordingClient::OnResourceLoadComplete(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest> request,
                                             CefRefPtr<CefResponse> response, URLRequestStatus status,
                                             int64 received_content_length) {
  Log("OnResourceLoadComplete " + request->GetURL().ToString() + " status=" + std::to_string(status) +
      " error=" + std::to_string(response->GetError()) + " bytes=" + std::to_string(received_content_length));
}

void RecordingClient::OnProtocolExecution(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest> request,
                                          bool& allow_os_execution) {
  Log("OnProtocolExecution " + request->GetURL().ToString());
  // Written in both cases, so the value the engine passed in is replaced.
  allow_os_execution = answers.allow_os_execution;
}

}  // namespace sim_test
