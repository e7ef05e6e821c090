// A browser of the WebKit engine, which is also its own host: one web view
// inside a window of the engine's own class. Everything touching WebKit runs
// on the UI thread; what other threads may read is cached under the mutex.
// Handlers are never called with the mutex held.
#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "webkit_frame.h"

namespace korvel::webkit {

class DevToolsHost;  // dev_tools.h

enum class Life {
  kCreating,  // Made, not yet announced with OnAfterCreated.
  kOpen,
  kClosing,   // A close was asked for or the window was destroyed.
  kClosed,    // OnBeforeClose has run.
};

// What the embedder was last told about loading, to report changes only.
struct LoadingReport {
  bool reported = false;
  bool loading = false;
  bool can_go_back = false;
  bool can_go_forward = false;
};

class WebKitBrowser : public CefBrowser, public CefBrowserHost {
 public:
  WebKitBrowser(int id, CefRefPtr<CefClient> client, CefRefPtr<CefRequestContext> context);
  ~WebKitBrowser() override;

  // Engine side: life and window.
  Life life();
  void SetLife(Life life);
  bool IsAlive() { return life() == Life::kCreating || life() == Life::kOpen; }
  CefRefPtr<CefClient> client();
  void AttachWindow(HWND window);
  HWND window();
  void ForgetWindow();
  // Close bookkeeping; each answers the previous value.
  bool MarkDoCloseRan();
  bool MarkWindowDestroyedByEngine();
  bool window_destroyed_by_engine();
  void SetAwaitingWindow(bool awaiting);
  bool awaiting_window();
  // Drops the client and the frame's link back here.
  void ReleaseReferences();
  // Popups are marked as they are made, before other threads can see them.
  void MarkPopup() { is_popup_ = true; }

  // Engine side: the view. UI thread.
  // Takes `view` (floating or not) and places it filling `area`, the window's
  // native GtkLayout, following the layout's size from now on.
  void AttachView(WebKitWebView* view, GtkWidget* area);
  WebKitWebView* view() { return view_; }
  // Disconnects, destroys and lets go of the view; nothing more comes from it.
  // A view still waiting to be made never will be.
  void DestroyView();
  // A view may be made some time after its browser (once the window showed
  // its first frame): meanwhile the work OnView is given waits, and runs in
  // order when RunWaitingViewWork is called after the view is attached.
  void SetViewWaiting() { view_waiting_ = true; }
  bool view_waiting() const { return view_waiting_; }
  void RunWaitingViewWork();
  // WebKit's fullscreen transitions outlive the page's signals: a view that
  // entered fullscreen lately is destroyed only once they have settled.
  void NoteFullscreenChange(bool fullscreen);
  CefRefPtr<WebKitFrame> main_frame() { return main_frame_; }

  // Engine side: state the view's signals keep for other threads.
  void SetCachedUrl(const std::string& url);
  void SetCachedLoading(bool loading, bool can_go_back, bool can_go_forward);
  // Answers true when the state differs from what was last reported, and
  // remembers it as reported.
  bool TakeLoadingChange(const LoadingReport& now);
  // The transition of the navigation this browser started last; TT_LINK once
  // it was reported (page-initiated navigations).
  cef_transition_type_t TakeTransition();
  // Load bookkeeping of the main frame's current navigation.
  void SetLoadFailed(bool failed) { load_failed_ = failed; }
  bool load_failed() const { return load_failed_; }
  void SetCommitted(bool committed) { committed_ = committed; }
  bool committed() const { return committed_; }
  // The last title reported (to report changes only).
  bool TakeTitleChange(const std::string& title);

  // CefBrowser:
  CefRefPtr<CefBrowserHost> GetHost() override { return this; }
  bool CanGoBack() override;
  void GoBack() override;
  bool CanGoForward() override;
  void GoForward() override;
  bool IsLoading() override;
  void Reload() override;
  void ReloadIgnoreCache() override;
  void StopLoad() override;
  int GetIdentifier() override { return id_; }
  bool IsSame(CefRefPtr<CefBrowser> that) override;
  bool IsPopup() override { return is_popup_; }
  bool HasDocument() override;
  CefRefPtr<CefFrame> GetMainFrame() override { return main_frame_.get(); }
  CefRefPtr<CefFrame> GetFocusedFrame() override { return main_frame_.get(); }
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  CefRefPtr<CefFrame> GetFrame(const CefString& name) override;
  size_t GetFrameCount() override { return 1; }
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override;
  void GetFrameNames(std::vector<CefString>& names) override;

  // CefBrowserHost:
  CefRefPtr<CefBrowser> GetBrowser() override { return this; }
  void CloseBrowser(bool force_close) override;
  bool TryCloseBrowser() override;
  void SetFocus(bool focus) override;
  CefWindowHandle GetWindowHandle() override { return window(); }
  CefWindowHandle GetOpenerWindowHandle() override { return nullptr; }
  CefRefPtr<CefClient> GetClient() override { return client(); }
  CefRefPtr<CefRequestContext> GetRequestContext() override { return context_; }
  double GetZoomLevel() override;
  void SetZoomLevel(double zoomLevel) override;
  // The level WebKit's zoom was changed to by other means; WebKit keeps its factor.
  void SetCachedZoomLevel(double level);
  void Print() override {}
  void Find(int, const CefString&, bool, bool, bool) override {}
  void StopFinding(bool) override {}
  // Developer tools and downloads: dev_tools.cpp, downloads.cpp.
  void ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefBrowserSettings& settings,
                    const CefPoint& inspect_element_at) override;
  void CloseDevTools() override;
  bool HasDevTools() override;
  void SetMouseCursorChangeDisabled(bool disabled) override;
  bool IsMouseCursorChangeDisabled() override;
  bool IsWindowRenderingDisabled() override { return false; }
  void WasResized() override {}
  void WasHidden(bool) override {}
  void StartDownload(const CefString& url) override;
  void SetAutoResizeEnabled(bool, const CefSize&, const CefSize&) override {}
  CefRefPtr<CefExtension> GetExtension() override { return nullptr; }
  bool IsBackgroundHost() override { return false; }

  // Runs `work` on the view now on the UI thread, else posts it there holding
  // this browser; work for a view still to be made waits for it; nothing runs
  // once the view is gone.
  void OnView(std::function<void(WebKitWebView*)> work);
  void SetPendingTransition(cef_transition_type_t transition);
  // How many loads the engine's API asked of the view (each sets a pending
  // transition): one asked for while the embedder weighs a certificate
  // error supersedes the failed load.
  unsigned loads_requested();

 private:
  static void OnAreaAllocated(GtkWidget* area, GdkRectangle* allocation, gpointer self);

  const int id_;
  const CefRefPtr<CefRequestContext> context_;
  CefRefPtr<WebKitFrame> main_frame_;

  // UI thread only.
  WebKitWebView* view_ = nullptr;
  GtkWidget* area_ = nullptr;
  bool view_waiting_ = false;
  bool fullscreen_ = false;
  std::chrono::steady_clock::time_point fullscreen_left_;
  std::vector<std::function<void(WebKitWebView*)>> waiting_view_work_;
  bool load_failed_ = false;
  bool committed_ = false;
  bool is_popup_ = false;  // Read-only once the browser is announced.
  // The open developer tools (UI thread), and whether there are any (any thread).
  std::shared_ptr<DevToolsHost> dev_tools_;
  std::atomic<bool> dev_tools_open_{false};

  std::mutex mutex_;
  Life life_ = Life::kCreating;
  CefRefPtr<CefClient> client_;
  HWND window_ = nullptr;
  bool do_close_ran_ = false;
  bool window_destroyed_by_engine_ = false;
  bool awaiting_window_ = false;
  bool loading_ = false;
  bool can_go_back_ = false;
  bool can_go_forward_ = false;
  bool has_document_ = false;
  double zoom_level_ = 0.0;
  bool cursor_change_disabled_ = false;
  cef_transition_type_t pending_transition_ = TT_EXPLICIT;
  unsigned loads_requested_ = 0;
  LoadingReport last_loading_;
  std::string last_title_;
  bool title_reported_ = false;

  IMPLEMENT_REFCOUNTING(WebKitBrowser);
};

// The WebKit browser behind `browser`, or null for a browser of another kind.
CefRefPtr<WebKitBrowser> AsWebKit(CefRefPtr<CefBrowser> browser);

}  // namespace korvel::webkit
