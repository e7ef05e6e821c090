// A browser of the sim engine, which is also its own host. Its state changes
// on the UI thread; the record and the fields read from other threads are
// guarded by its mutex. Handlers are never called with the mutex held.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "korvel/sim/records.h"
#include "sim/sim_frame.h"

namespace korvel::sim {

enum class Life {
  kCreating,  // Made, not yet announced with OnAfterCreated.
  kOpen,
  kClosing,   // A close was asked for or the window was destroyed.
  kClosed,    // OnBeforeClose has run.
};

struct BrowserOrigin {
  bool is_popup = false;
  int opener_id = 0;
  HWND opener_window = nullptr;
  bool is_devtools = false;
  int inspected_id = 0;
};

class SimBrowser : public CefBrowser, public CefBrowserHost {
 public:
  SimBrowser(int id, CefRefPtr<CefClient> client, const CefBrowserSettings& settings,
             CefRefPtr<CefRequestContext> context, BrowserOrigin origin);
  ~SimBrowser() override;

  // Engine side: life.
  Life life();
  void SetLife(Life life);
  bool IsAlive() { return life() == Life::kCreating || life() == Life::kOpen; }
  CefRefPtr<CefClient> client();
  const BrowserOrigin& origin() const { return origin_; }
  CefBrowserSettings settings();
  void AttachWindow(HWND window);
  HWND window();
  // Forgets the window, which is being destroyed.
  void ForgetWindow();
  // Close bookkeeping; each answers the previous value.
  bool MarkDoCloseRan();
  bool MarkWindowDestroyedByEngine();
  bool window_destroyed_by_engine();
  void SetAwaitingWindow(bool awaiting);
  bool awaiting_window();
  // Drops the client, the frames' links back here and the developer tools:
  // the browser holds nothing after its close (or the engine's shutdown).
  void ReleaseReferences();

  // Engine side: frames.
  CefRefPtr<SimFrame> main_frame();
  CefRefPtr<SimFrame> FindFrame(int64 id);
  CefRefPtr<SimFrame> AddSubFrame(int64 parent_id, const std::string& name);
  // Removes (and detaches) every frame below `frame_id`.
  void RemoveSubFramesOf(int64 frame_id);

  // Engine side: loading and history of the main frame.
  void BeginLoad();
  // Answers true when this made the browser report loading (first commit).
  bool ReportLoadingIfNot();
  // Answers true when the last load ended and loading had been reported.
  bool EndLoad();
  enum class HistoryMove { kNew, kReload, kBack, kForward };
  void CommitHistory(const std::string& url, HistoryMove move);
  // The URL a back or forward move goes to; empty when there is none.
  std::string HistoryTarget(HistoryMove move);

  // Engine side: developer tools.
  CefRefPtr<SimBrowser> devtools();
  void SetDevTools(CefRefPtr<SimBrowser> devtools);

  // Engine side: focus.
  void SetFocused(bool focused);
  bool focused();

  // Engine side: the record tests read.
  template <class Fn>
  void EditRecord(Fn&& edit) {
    std::lock_guard lock(mutex_);
    edit(record_);
  }
  BrowserRecord SnapshotRecord();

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
  bool IsPopup() override { return origin_.is_popup; }
  bool HasDocument() override;
  CefRefPtr<CefFrame> GetMainFrame() override;
  CefRefPtr<CefFrame> GetFocusedFrame() override;
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  CefRefPtr<CefFrame> GetFrame(const CefString& name) override;
  size_t GetFrameCount() override;
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override;
  void GetFrameNames(std::vector<CefString>& names) override;

  // CefBrowserHost:
  CefRefPtr<CefBrowser> GetBrowser() override { return this; }
  void CloseBrowser(bool force_close) override;
  bool TryCloseBrowser() override;
  void SetFocus(bool focus) override;
  CefWindowHandle GetWindowHandle() override { return window(); }
  CefWindowHandle GetOpenerWindowHandle() override { return origin_.opener_window; }
  CefRefPtr<CefClient> GetClient() override { return client(); }
  CefRefPtr<CefRequestContext> GetRequestContext() override { return context_; }
  double GetZoomLevel() override;
  void SetZoomLevel(double zoomLevel) override;
  void Print() override;
  void Find(int identifier, const CefString& searchText, bool forward, bool matchCase, bool findNext) override;
  void StopFinding(bool clearSelection) override {}
  void ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefBrowserSettings& settings,
                    const CefPoint& inspect_element_at) override;
  void CloseDevTools() override;
  bool HasDevTools() override;
  void SetMouseCursorChangeDisabled(bool disabled) override;
  bool IsMouseCursorChangeDisabled() override;
  bool IsWindowRenderingDisabled() override { return false; }
  void WasResized() override {}
  void WasHidden(bool hidden) override {}
  void StartDownload(const CefString& url) override;
  void SetAutoResizeEnabled(bool enabled, const CefSize& min_size, const CefSize& max_size) override;
  CefRefPtr<CefExtension> GetExtension() override { return nullptr; }
  bool IsBackgroundHost() override { return false; }

 private:
  // Runs `work` now on the UI thread, else posts it there holding this browser.
  void OnUiThread(std::function<void()> work);

  const int id_;
  const BrowserOrigin origin_;
  const CefRefPtr<CefRequestContext> context_;

  std::mutex mutex_;
  Life life_ = Life::kCreating;
  CefRefPtr<CefClient> client_;
  CefBrowserSettings settings_;
  HWND window_ = nullptr;
  bool do_close_ran_ = false;
  bool window_destroyed_by_engine_ = false;
  bool awaiting_window_ = false;
  std::map<int64, CefRefPtr<SimFrame>> frames_;
  int64 main_frame_id_ = 0;
  int64 next_frame_id_ = 1;
  int active_loads_ = 0;
  bool loading_reported_ = false;
  std::vector<std::string> history_;
  int history_index_ = -1;
  CefRefPtr<SimBrowser> devtools_;
  BrowserRecord record_;

  IMPLEMENT_REFCOUNTING(SimBrowser);
};

// The sim browser behind `browser`, or null for a browser of another kind.
CefRefPtr<SimBrowser> AsSim(CefRefPtr<CefBrowser> browser);

}  // namespace korvel::sim
