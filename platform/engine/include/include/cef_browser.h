// A browser (one page with its frames and history) and its host (the window,
// zoom, focus and developer tools around it).
#pragma once

#include <vector>

#include "include/cef_base.h"
#include "include/cef_drag_data.h"
#include "include/cef_extension.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "include/cef_request_context.h"
#include "include/internal/cef_browser_types.h"

class CefBrowserHost;
class CefClient;
class CefDictionaryValue;

class CefBrowser : public virtual CefBaseRefCounted {
 public:
  // Called to get the browser's host; it answers even after the browser
  // closed.
  virtual CefRefPtr<CefBrowserHost> GetHost() = 0;
  // Called to move through the main frame's history.
  virtual bool CanGoBack() = 0;
  virtual void GoBack() = 0;
  virtual bool CanGoForward() = 0;
  virtual void GoForward() = 0;
  // Called to learn whether a load is under way.
  virtual bool IsLoading() = 0;
  // Called to load the main frame's document again (from the cache or not).
  virtual void Reload() = 0;
  virtual void ReloadIgnoreCache() = 0;
  // Called to stop every load under way.
  virtual void StopLoad() = 0;
  // Called to get the browser's id, unique in the process and never 0.
  virtual int GetIdentifier() = 0;
  // Called to learn whether `that` is the same browser.
  virtual bool IsSame(CefRefPtr<CefBrowser> that) = 0;
  // Called to learn whether the browser was opened as a page's popup.
  virtual bool IsPopup() = 0;
  // Called to learn whether a document has been loaded.
  virtual bool HasDocument() = 0;
  // Called to get the main frame.
  virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
  // Called to get the frame with the keyboard focus (the main frame if none).
  virtual CefRefPtr<CefFrame> GetFocusedFrame() = 0;
  // Called to find a frame by id or by name (null when there is none).
  virtual CefRefPtr<CefFrame> GetFrame(int64 identifier) = 0;
  virtual CefRefPtr<CefFrame> GetFrame(const CefString& name) = 0;
  // Called to count and list the frames.
  virtual size_t GetFrameCount() = 0;
  virtual void GetFrameIdentifiers(std::vector<int64>& identifiers) = 0;
  virtual void GetFrameNames(std::vector<CefString>& names) = 0;
};

class CefBrowserHost : public virtual CefBaseRefCounted {
 public:
  // Creates a browser in a new window made from `windowInfo` and starts
  // loading `url` (none when empty). The browser is announced to the client's
  // life-span handler later, from the message loop. True when creation has
  // started; from another thread creation starts from the loop.
  static bool CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                            const CefBrowserSettings& settings, CefRefPtr<CefDictionaryValue> extra_info,
                            CefRefPtr<CefRequestContext> request_context);
  // As CreateBrowser, but the browser is announced before this returns and is
  // returned (null when it could not be made). UI thread only.
  static CefRefPtr<CefBrowser> CreateBrowserSync(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                                 const CefString& url, const CefBrowserSettings& settings,
                                                 CefRefPtr<CefDictionaryValue> extra_info,
                                                 CefRefPtr<CefRequestContext> request_context);

  // Called to get the browser this host belongs to.
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // Called to ask the browser to close. The close runs from the message loop:
  // the life-span handler's DoClose, the window's destruction, then
  // OnBeforeClose. `force_close` skips the page's unload handlers.
  virtual void CloseBrowser(bool force_close) = 0;
  // Called to close the browser unless the page objects; true when the close
  // has finished or was not started because the page objected.
  virtual bool TryCloseBrowser() = 0;
  // Called to give (true) or take away the keyboard focus.
  virtual void SetFocus(bool focus) = 0;
  // Called to get the browser's window (null once it is destroyed).
  virtual CefWindowHandle GetWindowHandle() = 0;
  // Called to get the window of the page that opened this popup (null if none).
  virtual CefWindowHandle GetOpenerWindowHandle() = 0;
  // Called to get the client the browser reports to (null once closed).
  virtual CefRefPtr<CefClient> GetClient() = 0;
  // Called to get the browser's request context.
  virtual CefRefPtr<CefRequestContext> GetRequestContext() = 0;
  // Called to read or change the zoom level (0.0 is 100 %; each step of 1.0
  // is a factor of 1.2).
  virtual double GetZoomLevel() = 0;
  virtual void SetZoomLevel(double zoomLevel) = 0;
  // Called to print the main frame's document.
  virtual void Print() = 0;
  // Called to search the page for `searchText`; results go to the find handler.
  virtual void Find(int identifier, const CefString& searchText, bool forward, bool matchCase,
                    bool findNext) = 0;
  virtual void StopFinding(bool clearSelection) = 0;
  // Called to open the developer tools (or bring the open ones forward) in a
  // window made from `windowInfo`, reporting to `client`.
  virtual void ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                            const CefBrowserSettings& settings, const CefPoint& inspect_element_at) = 0;
  // Called to close the developer tools, if open.
  virtual void CloseDevTools() = 0;
  // Called to learn whether developer tools are open for this browser.
  virtual bool HasDevTools() = 0;
  // Called to stop or allow the page from changing the mouse cursor.
  virtual void SetMouseCursorChangeDisabled(bool disabled) = 0;
  virtual bool IsMouseCursorChangeDisabled() = 0;
  // Called to learn whether the browser paints without a window of its own.
  virtual bool IsWindowRenderingDisabled() = 0;
  // Called after the browser's window was resized by the embedder.
  virtual void WasResized() = 0;
  // Called when the browser's window is hidden or shown by the embedder.
  virtual void WasHidden(bool hidden) = 0;
  // Called to download `url` as if the page had asked for it.
  virtual void StartDownload(const CefString& url) = 0;
  // Called to make the browser size itself to its content between the two
  // sizes, or stop doing so.
  virtual void SetAutoResizeEnabled(bool enabled, const CefSize& min_size, const CefSize& max_size) = 0;
  // Called to get the extension this browser hosts (null for ordinary pages).
  virtual CefRefPtr<CefExtension> GetExtension() = 0;
  // Called to learn whether this browser is an extension's background host.
  virtual bool IsBackgroundHost() = 0;
};
