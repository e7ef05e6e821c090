// Korvel extension for tests: events a page (or the user inside a page)
// raises in the sim engine. Each call posts the event and returns at once;
// the engine raises it from the loop or its IO thread exactly as it would a
// real one and fills the returned ticket. Run the loop
// (win32::RunUntilIdle()) before reading it. A null or closed browser gives a
// ticket that is done with its default outcome.
#pragma once

#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_ssl_info.h"
#include "include/cef_x509_certificate.h"
#include "include/internal/cef_browser_types.h"
#include "korvel/sim/records.h"
#include "korvel/sim/site_table.h"
#include "korvel/sim/ticket.h"

namespace korvel::sim {

// window.open or a link with a target: OnBeforePopup (UI thread); unless
// cancelled, a popup browser in its own top-level window with the client the
// handler left (the opener's by default), announced with OnAfterCreated,
// which loads `url`.
struct PopupRequest {
  std::string url;
  std::string target_frame_name;
  cef_window_open_disposition_t disposition = WOD_NEW_FOREGROUND_TAB;
  bool user_gesture = true;
  CefPopupFeatures features;
};
struct PopupOutcome {
  bool cancelled = false;
  int popup_id = 0;  // 0 when no popup browser was made.
};
Ticket<PopupOutcome> OpenPopup(CefRefPtr<CefBrowser> browser, const PopupRequest& request);

// A link opened with `disposition`: OnOpenURLFromTab; unless cancelled, the
// current tab navigates `frame` (null: the main frame) and other
// dispositions go on as a popup request.
struct LinkOutcome {
  bool cancelled = false;
  bool navigated = false;
  bool popup_requested = false;
};
Ticket<LinkOutcome> OpenLink(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const std::string& url,
                             cef_window_open_disposition_t disposition, bool user_gesture = true);

// A right click. The engine's menu holds back, forward, reload, a separator,
// print and view source on a page or frame, and undo, redo, cut, copy, paste,
// delete and select all on an editable field. OnBeforeContextMenu, then
// RunContextMenu; when the engine shows the menu itself the "user" picks
// `choose` (0 dismisses; an id that is not a visible, enabled item of the
// final model dismisses too), which goes to OnContextMenuCommand; a built-in
// command the handler leaves is run by the engine. OnContextMenuDismissed
// ends it.
struct ContextMenuRequest {
  std::uint32_t type_flags = CM_TYPEFLAG_PAGE;
  int x = 0;
  int y = 0;
  std::string link_url;
  std::string selection_text;
  int choose = 0;
  CefRefPtr<CefFrame> frame;  // Null: the main frame.
};
struct MenuItemSnapshot {
  int command_id = 0;
  cef_menu_item_type_t type = MENUITEMTYPE_NONE;
  std::string label;
  bool visible = true;
  bool enabled = true;
};
struct ContextMenuOutcome {
  std::vector<MenuItemSnapshot> items;  // The model as it was shown.
  bool shown_by_client = false;         // RunContextMenu answered true.
  int chosen = 0;                       // 0: dismissed.
  bool handled_by_client = false;       // OnContextMenuCommand answered true.
  bool engine_ran_command = false;
  bool dismissed_called = false;
};
Ticket<ContextMenuOutcome> ShowContextMenu(CefRefPtr<CefBrowser> browser, const ContextMenuRequest& request);

// A key event: OnPreKeyEvent, then OnKeyEvent, then the page (recorded in
// BrowserRecord::keys_reached_page).
struct KeyOutcome {
  bool pre_consumed = false;
  bool is_keyboard_shortcut = false;
  bool key_handler_consumed = false;
  bool reached_page = false;
};
Ticket<KeyOutcome> SendKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event);

// Something dragged into the page: OnDragEnter.
struct DragRequest {
  std::uint32_t allowed_operations = DRAG_OPERATION_EVERY;
  bool is_fragment = false;
  std::string link_url;       // Makes it a link drag when not empty.
  std::string fragment_text;  // With is_fragment.
  std::vector<std::string> file_names;
};
struct DragOutcome {
  bool refused = false;
};
Ticket<DragOutcome> DragEnter(CefRefPtr<CefBrowser> browser, const DragRequest& request);

// A download the page starts (a link with the download attribute):
// OnBeforeDownload; once continued, the save dialog (accepting the suggested
// name in the downloads directory, see driver.h) when asked for, then
// OnDownloadUpdated in progress and finally complete. The file is written.
Ticket<DownloadRecord> StartDownload(CefRefPtr<CefBrowser> browser, const std::string& url,
                                     const std::string& suggested_name, const std::string& bytes);

// A subresource whose server certificate is invalid: OnCertificateError on
// the UI thread.
struct CertificateOutcome {
  bool handler_answered = false;  // OnCertificateError returned true.
  bool continued = false;         // The callback allowed the request.
};
Ticket<CertificateOutcome> RaiseCertificateError(CefRefPtr<CefBrowser> browser, const std::string& url,
                                                 cef_errorcode_t error, CefRefPtr<CefSSLInfo> ssl_info);

// An authentication challenge from a server or proxy: GetAuthCredentials on
// the IO thread.
struct AuthChallenge {
  std::string origin_url;
  bool is_proxy = false;
  std::string host;
  int port = 80;
  std::string realm;
  std::string scheme = "basic";
};
struct AuthOutcome {
  bool handler_answered = false;  // GetAuthCredentials returned true.
  bool continued = false;
  std::string user_name;
  std::string password;
};
Ticket<AuthOutcome> RaiseAuthChallenge(CefRefPtr<CefBrowser> browser, const AuthChallenge& challenge);

// A page asking for `new_size` bytes of storage: OnQuotaRequest on the IO
// thread.
struct QuotaOutcome {
  bool handler_answered = false;
  bool granted = false;
};
Ticket<QuotaOutcome> RequestQuota(CefRefPtr<CefBrowser> browser, const std::string& origin_url, int64 new_size);

// A subresource request of `frame` (null: main frame): the resource hooks on
// the IO thread, outcome as for a navigation (site table and the rest).
Ticket<ResourceRequestRecord> RequestResource(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                              const std::string& url, cef_resource_type_t type = RT_SUB_RESOURCE);

// A server asking for a client certificate: OnSelectClientCertificate on the
// UI thread. When the handler answers false the engine takes the first
// certificate offered.
struct ClientCertificateOutcome {
  bool handler_decided = false;  // OnSelectClientCertificate returned true.
  bool answered = false;         // A choice was made (or the callback dropped).
  int selected_index = -1;       // Into the offered list; -1: no certificate.
};
Ticket<ClientCertificateOutcome> RequestClientCertificate(CefRefPtr<CefBrowser> browser, bool is_proxy,
                                                          const std::string& host, int port,
                                                          std::vector<CefRefPtr<CefX509Certificate>> certificates);

// Display and process events raised as the page would: each ticket's value
// is true once the handler was called (false when the engine raises nothing,
// e.g. an auto-resize while auto-resize is off).
Ticket<bool> TerminateRenderProcess(CefRefPtr<CefBrowser> browser, cef_termination_status_t status);
Ticket<bool> SetFullscreen(CefRefPtr<CefBrowser> browser, bool fullscreen);
// The new size is kept within the limits given to SetAutoResizeEnabled.
Ticket<bool> AutoResize(CefRefPtr<CefBrowser> browser, const CefSize& content_size);
// A frame's document changed its address (history.pushState) or the main
// document its title (document.title). Title changes of sub-frames raise
// nothing.
Ticket<bool> ChangeAddress(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const std::string& url);
Ticket<bool> ChangeTitle(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const std::string& title);
Ticket<bool> ChangeDraggableRegions(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                    const std::vector<CefDraggableRegion>& regions);
// Focus leaves the page by tabbing past its last (next) or first element.
Ticket<bool> TabOutOfPage(CefRefPtr<CefBrowser> browser, bool next);
// A console message of the page; the value is OnConsoleMessage's answer.
Ticket<bool> ConsoleMessage(CefRefPtr<CefBrowser> browser, cef_log_severity_t level, const std::string& message,
                            const std::string& source, int line);

}  // namespace korvel::sim
