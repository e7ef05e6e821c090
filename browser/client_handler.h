// The engine-facing handler of one browser: it hears everything that happens
// in the browser and turns it into calls on its Delegate, on the UI thread.
#pragma once

#include <string>
#include <vector>

#include "browser/delegate.h"
#include "browser/request_policy_settings.h"
#include "include/cef_client.h"
#include "include/wrapper/cef_resource_manager.h"

namespace client {

// One object implements the handler interfaces the program cares about and hands itself out
// through the CefClient getters; a getter that returns null leaves that area to the engine's
// default. The engine holds counted references, so the object can outlive its Delegate. Engine
// callbacks do not all arrive on the same thread: the resource request ones come on the IO thread,
// so anything meant for the Delegate has to go through the relays at the end of the class.
class ClientHandler : public CefClient,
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
  // `delegate` is not owned. It has to stay alive until the handler is done with it or
  // DetachDelegate has been called.
  explicit ClientHandler(Delegate* delegate);

  // Context-menu command ids of the developer tools.
  static const int CMD_SHOW_DEVTOOLS = MENU_ID_USER_FIRST;
  // Ids counted from MENU_ID_USER_FIRST stay clear of the engine's built-in menu commands.
  static const int CMD_CLOSE_DEVTOOLS = MENU_ID_USER_FIRST + 1;

  // Sets the request policies of every handler; call before the first browser.
  static void SetRequestPolicySettings(const RequestPolicySettings& settings);
  // Returns a reference to the shared settings, not a copy, so a later SetRequestPolicySettings
  // shows through it.
  static const RequestPolicySettings& GetRequestPolicySettings();

  // Browsers created and not yet closing, across all handlers (UI thread only).
  static int GetBrowserCount();

  // Creates this handler's browser as a child window of `parent`.
  void CreateBrowserWindow(HWND parent, const RECT& rect, const std::wstring& url);

  // Opens (or brings forward) the developer tools of `browser`; any thread.
  void ShowDevToolsFor(CefRefPtr<CefBrowser> browser);
  // Closes the developer tools of `browser` and tells the delegate; UI thread.
  void CloseDevToolsFor(CefRefPtr<CefBrowser> browser);

  // The owner is going away before its browser has closed: no later event, and
  // no relayed event still queued, reaches it. UI thread only.
  void DetachDelegate();

  // CefClient:
  CefRefPtr<CefAudioHandler> GetAudioHandler() override { return nullptr; }
  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return this; }
  // Null keeps the engine's own file dialogs.
  CefRefPtr<CefDialogHandler> GetDialogHandler() override { return nullptr; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefDownloadHandler> GetDownloadHandler() override { return this; }
  CefRefPtr<CefDragHandler> GetDragHandler() override { return this; }
  CefRefPtr<CefFindHandler> GetFindHandler() override { return nullptr; }
  CefRefPtr<CefFocusHandler> GetFocusHandler() override { return this; }
  // Null keeps the engine's own script dialogs; the alert that AlertInBrowser runs in the page is
  // shown that way.
  CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() override { return nullptr; }
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  // A render handler is needed for windowless browsers, and CreateBrowserWindow turns windowless
  // rendering off.
  CefRefPtr<CefRenderHandler> GetRenderHandler() override { return nullptr; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  // CefContextMenuHandler:
  void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefContextMenuParams> params,
                           CefRefPtr<CefMenuModel> model) override;
  // Returning true tells the engine the command was dealt with; false lets it carry out its
  // default action.
  bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefContextMenuParams> params, int command_id,
                            EventFlags event_flags) override;

  // CefDisplayHandler:
  void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                       const CefString& url) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  void OnFaviconURLChange(CefRefPtr<CefBrowser> browser,
                          const std::vector<CefString>& icon_urls) override;
  void OnFullscreenModeChange(CefRefPtr<CefBrowser> browser, bool fullscreen) override;
  bool OnConsoleMessage(CefRefPtr<CefBrowser> browser, cef_log_severity_t level,
                        const CefString& message, const CefString& source, int line) override;
  // The engine calls this only after auto-resize has been enabled on the browser's host.
  bool OnAutoResize(CefRefPtr<CefBrowser> browser, const CefSize& new_size) override;

  // CefDownloadHandler:
  void OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                        const CefString& suggested_name,
                        CefRefPtr<CefBeforeDownloadCallback> callback) override;
  // Can arrive many times for one download, and even before OnBeforeDownload, so an implementation
  // must not assume that a target path has been chosen yet.
  void OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                         CefRefPtr<CefDownloadItemCallback> callback) override;

  // CefDragHandler:
  bool OnDragEnter(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDragData> drag_data,
                   DragOperationsMask mask) override;
  // The list replaces the earlier one as a whole; an empty list means the page no longer has
  // draggable regions.
  void OnDraggableRegionsChanged(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                 const std::vector<CefDraggableRegion>& regions) override;

  // CefFocusHandler:
  void OnTakeFocus(CefRefPtr<CefBrowser> browser, bool next) override;
  // Returning true cancels the focus change, false lets it happen.
  bool OnSetFocus(CefRefPtr<CefBrowser> browser, FocusSource source) override;

  // CefKeyboardHandler:
  bool OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event,
                     CefEventHandle os_event, bool* is_keyboard_shortcut) override;

  // CefLifeSpanHandler:
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                     const CefString& target_url, const CefString& target_frame_name,
                     WindowOpenDisposition target_disposition, bool user_gesture,
                     const CefPopupFeatures& popup_features, CefWindowInfo& window_info,
                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                     CefRefPtr<CefDictionaryValue>& extra_info, bool* no_javascript_access) override;
  // CreateBrowserWindow returns nothing to its caller, so the browser first becomes available to
  // this side through this callback.
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  // Comes before OnBeforeClose. Returning false lets the engine go on with its standard close;
  // true means the program takes over closing the window.
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  // The last life-span call for a browser. References to it must be dropped here, and the browser
  // must not be used afterwards.
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // CefLoadHandler:
  void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool is_loading, bool can_go_back,
                            bool can_go_forward) override;
  // Load events come per frame, and several frames may load at once; code that means the page as a
  // whole has to check for the main frame.
  void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                   TransitionType transition_type) override;
  void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                 int http_status_code) override;
  // Cancelled loads are reported here too, as ERR_ABORTED, for instance when a navigation turns
  // into a download.
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode error_code,
                   const CefString& error_text, const CefString& failed_url) override;

  // CefRequestHandler:
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                      CefRefPtr<CefRequest> request, bool user_gesture, bool is_redirect) override;
  // Returning true cancels the navigation; false lets it go on in the source browser's frame.
  bool OnOpenURLFromTab(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        const CefString& target_url, WindowOpenDisposition target_disposition,
                        bool user_gesture) override;
  // Called on the IO thread. The class is itself a CefResourceRequestHandler, so the resource
  // callbacks further down can be served by this same object.
  CefRefPtr<CefResourceRequestHandler> GetResourceRequestHandler(
      CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
      bool is_navigation, bool is_download, const CefString& request_initiator,
      bool& disable_default_handling) override;
  // Called on the IO thread. True promises that `callback` will be answered, now or later; false
  // cancels the request.
  bool GetAuthCredentials(CefRefPtr<CefBrowser> browser, const CefString& origin_url, bool is_proxy,
                          const CefString& host, int port, const CefString& realm,
                          const CefString& scheme, CefRefPtr<CefAuthCallback> callback) override;
  bool OnQuotaRequest(CefRefPtr<CefBrowser> browser, const CefString& origin_url, int64 new_size,
                      CefRefPtr<CefRequestCallback> callback) override;
  // False cancels the request. With true the load waits until `callback` is answered, so each such
  // path has to answer it. `ssl_info` carries the status bits and the certificate that
  // CertificateInfoHtml takes.
  bool OnCertificateError(CefRefPtr<CefBrowser> browser, cef_errorcode_t cert_error,
                          const CefString& request_url, CefRefPtr<CefSSLInfo> ssl_info,
                          CefRefPtr<CefRequestCallback> callback) override;
  // False leaves the choice to the engine, which takes the first certificate in the list; true
  // means `callback` delivers the choice.
  bool OnSelectClientCertificate(CefRefPtr<CefBrowser> browser, bool is_proxy,
                                 const CefString& host, int port,
                                 const X509CertificateList& certificates,
                                 CefRefPtr<CefSelectClientCertificateCallback> callback) override;
  void OnPluginCrashed(CefRefPtr<CefBrowser> browser, const CefString& plugin_path) override {}
  void OnRenderViewReady(CefRefPtr<CefBrowser> browser) override {}
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                 TerminationStatus status) override {}

  // CefResourceRequestHandler:
  CefRefPtr<CefCookieAccessFilter> GetCookieAccessFilter(CefRefPtr<CefBrowser> browser,
                                                         CefRefPtr<CefFrame> frame,
                                                         CefRefPtr<CefRequest> request) override {
    // With no filter, cookies are sent and stored without a check per request.
    return nullptr;
  }
  // Runs on the IO thread before the request is sent. If it returns RV_CONTINUE_ASYNC, the request
  // stays pending until `callback` is used.
  cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                          CefRefPtr<CefRequest> request,
                                          CefRefPtr<CefRequestCallback> callback) override;
  // Returning null lets the engine load the resource in its usual way.
  CefRefPtr<CefResourceHandler> GetResourceHandler(CefRefPtr<CefBrowser> browser,
                                                   CefRefPtr<CefFrame> frame,
                                                   CefRefPtr<CefRequest> request) override;
  CefRefPtr<CefResponseFilter> GetResourceResponseFilter(CefRefPtr<CefBrowser> browser,
                                                         CefRefPtr<CefFrame> frame,
                                                         CefRefPtr<CefRequest> request,
                                                         CefRefPtr<CefResponse> response) override {
    // Null passes response bodies on unchanged.
    return nullptr;
  }
  // `allow_os_execution` is an output: it decides whether the operating system may open a link
  // whose scheme the engine does not handle.
  void OnProtocolExecution(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefRequest> request, bool& allow_os_execution) override;

 private:
  // Relays: each hops to the UI thread when called elsewhere, then tells the
  // delegate if there still is one.
  void RelayBrowserCreated(CefRefPtr<CefBrowser> browser);
  void RelayBrowserClosing(CefRefPtr<CefBrowser> browser);
  void RelayBrowserClosed(CefRefPtr<CefBrowser> browser);
  // The referenced string belongs to the engine's callback, so a hop to the UI thread has to carry
  // its own copy.
  void RelayAddressChanged(const CefString& url);
  void RelayTitleChanged(const CefString& title);
  void RelayFullscreenChanged(bool fullscreen);
  void RelayAutoResized(const CefSize& new_size);
  void RelayLoadingStateChanged(bool is_loading, bool can_go_back, bool can_go_forward);
  void RelayDraggableRegionsChanged(const std::vector<CefDraggableRegion>& regions);
  // `next` is true when focus leaves forwards, as with Tab, and false when it leaves backwards, as
  // with Shift+Tab.
  void RelayTakeFocus(bool next);

  bool m_mouseCursorChangeDisabled;
  // Created in the constructor, so each handler has its own manager and shares no registered
  // providers with another.
  CefRefPtr<CefResourceManager> m_resourceManager;
  // Not owned, and null once DetachDelegate has run, so it must be tested before use. It has no
  // lock: it is cleared on the UI thread and must be read there too.
  Delegate* m_delegate;
  bool m_initialNavigation;

  // Shared by the handlers and unlocked, hence the rule to use it on the UI thread only.
  static int s_browserCount;

  // Supplies the reference count. The object deletes itself when the last reference goes, so it
  // must be created with new and never deleted by hand.
  IMPLEMENT_REFCOUNTING(ClientHandler);
};

}  // namespace client
