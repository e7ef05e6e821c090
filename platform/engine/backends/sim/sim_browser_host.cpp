// The host side of a sim browser: closing, focus, zoom, printing, search,
// developer tools and the settings the embedder changes.
#include <algorithm>
#include <cctype>
#include <utility>

#include "sim/downloads.h"
#include "sim/lifecycle.h"
#include "sim/resolve.h"
#include "sim/sim_browser.h"
#include "shared/tasks.h"
#include "windows.h"

namespace korvel::sim {

void SimBrowser::CloseBrowser(bool force_close) { RequestClose(this, force_close); }

// Answers true only once the browser has reached kClosed. Until then each call makes an unforced
// close request and answers false, so a caller must ask again to learn that the close went
// through.
bool SimBrowser::TryCloseBrowser() {
  if (life() == Life::kClosed) return true;
  RequestClose(this, false);
  return false;
}

void SimBrowser::SetFocused(bool focused) {
  std::lock_guard lock(mutex_);
  record_.focused = focused;
}

bool SimBrowser::focused() {
  std::lock_guard lock(mutex_);
  return record_.focused;
}

// Runs on the UI thread. Losing the focus is simply recorded, while gaining it is first put to the
// client's focus handler, which may refuse.
void SimBrowser::SetFocus(bool focus) {
  OnUiThread([this, focus] {
    // Checked inside the task, since the browser may have closed between the call and the task's
    // run.
    if (!IsAlive()) return;
    if (!focus) {
      SetFocused(false);
      return;
    }
    CefRefPtr<CefClient> owner = client();
    CefRefPtr<CefFocusHandler> handler = owner ? owner->GetFocusHandler() : nullptr;
    // True from OnSetFocus means the client refuses. The refusal is counted and the focused flag
    // keeps its earlier value.
    if (handler && handler->OnSetFocus(this, FOCUS_SOURCE_SYSTEM)) {
      EditRecord([](BrowserRecord& record) { ++record.focus_refusals; });
      return;
    }
    // Recorded before OnGotFocus, so a handler that asks focused() from that callback gets true.
    SetFocused(true);
    if (handler) handler->OnGotFocus(this);
  });
}

double SimBrowser::GetZoomLevel() {
  std::lock_guard lock(mutex_);
  return record_.zoom_level;
}

void SimBrowser::SetZoomLevel(double zoomLevel) {
  std::lock_guard lock(mutex_);
  record_.zoom_level = zoomLevel;
  // The history keeps repeats: setting 1.0 twice leaves two entries, while zoom_level holds just
  // the latest.
  record_.zoom_levels_set.push_back(zoomLevel);
}

void SimBrowser::Print() {
  EditRecord([](BrowserRecord& record) { record.engine_commands.push_back(MENU_ID_PRINT); });
}

// Counts matches in the HTML text of the main frame's document, markup included, and reports them
// in one call. The two unnamed flags have no effect.
void SimBrowser::Find(int identifier, const CefString& searchText, bool, bool matchCase, bool) {
  const std::string needle = searchText.ToString();
  OnUiThread([this, identifier, needle, matchCase] {
    CefRefPtr<CefClient> owner = client();
    CefRefPtr<CefFindHandler> handler = owner ? owner->GetFindHandler() : nullptr;
    if (!handler) return;
    std::string text;
    {
      // The lock covers only the copy of the text, so the handler is called without it and may
      // call back into methods that take the same mutex.
      std::lock_guard lock(mutex_);
      // Searched from the back, so the last main-frame entry wins. With none, the text stays empty
      // and the count is 0.
      for (auto it = record_.documents.rbegin(); it != record_.documents.rend(); ++it) {
        if (it->main_frame) {
          text = it->html;
          break;
        }
      }
    }
    auto fold = [matchCase](std::string value) {
      // The unsigned char parameter matters: std::tolower is undefined for negative values other
      // than EOF, which bytes above 127 would become where char is signed.
      if (!matchCase) std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) {
        return static_cast<char>(std::tolower(c));
      });
      return value;
    };
    const std::string haystack = fold(text);
    const std::string wanted = fold(needle);
    int count = 0;
    // An empty search text skips the loop, since it would match at the same position without end.
    // Each step moves past the whole match, so "aa" in "aaaa" is found at 0 and 2 and counts 2,
    // not 3.
    for (size_t at = wanted.empty() ? std::string::npos : haystack.find(wanted); at != std::string::npos;
         at = haystack.find(wanted, at + wanted.size())) {
      ++count;
    }
    // The only report for this search, hence the final true. The active match is 1 when anything
    // was found and 0 otherwise, with an empty rectangle.
    handler->OnFindResult(this, identifier, count, CefRect(), count > 0 ? 1 : 0, true);
  });
}

void SimBrowser::ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                              const CefBrowserSettings& settings, const CefPoint&) {
  // Copied because the caller's references may be gone by the time the task runs.
  CefWindowInfo info = windowInfo;
  CefBrowserSettings copied = settings;
  OnUiThread([this, info, client, copied] {
    if (!IsAlive()) return;
    // A browser has one developer tools browser at a time: a further call raises the open one and
    // ignores the new arguments.
    if (CefRefPtr<SimBrowser> open = devtools()) {
      EditRecord([](BrowserRecord& record) { ++record.devtools_brought_forward; });
      // SetForegroundWindow works on top-level windows, so the root is looked up in case the
      // browser's window is a child.
      if (HWND window = open->window()) ::SetForegroundWindow(::GetAncestor(window, GA_ROOT));
      return;
    }
    BrowserOrigin origin;
    origin.is_devtools = true;
    origin.inspected_id = id_;
    // The parameter hides the member function, hence this->. Without a client of their own, the
    // tools share the inspected browser's.
    CefRefPtr<CefClient> tools_client = client ? client : this->client();
    const std::string url = DevToolsUrl(main_frame()->url());
    CefRefPtr<SimBrowser> tools =
        MakeBrowser({info, tools_client, url, copied, CefRequestContext::GetGlobalContext(), origin});
    if (!tools) return;
    // Stored before the announcement is posted, so callbacks it leads to already find the tools
    // through devtools(), and a second ShowDevTools does not open another.
    SetDevTools(tools);
    engine::PostUi([tools, url] { AnnounceBrowser(tools, url); });
  });
}

void SimBrowser::CloseDevTools() {
  OnUiThread([this] {
    CefRefPtr<SimBrowser> open = devtools();
    if (!open) return;
    // Cleared before the close is requested, so HasDevTools() is already false while the tools are
    // closing.
    SetDevTools(nullptr);
    RequestClose(open, /*force_close=*/true);
  });
}

CefRefPtr<SimBrowser> SimBrowser::devtools() {
  std::lock_guard lock(mutex_);
  return devtools_;
}

void SimBrowser::SetDevTools(CefRefPtr<SimBrowser> devtools) {
  // Declared outside the locked block so that the old reference is dropped after the mutex is
  // released. It may be the last one, and its destructor should not run under this lock.
  CefRefPtr<SimBrowser> previous;
  {
    std::lock_guard lock(mutex_);
    previous = std::move(devtools_);
    devtools_ = devtools;
    // Changed under the same lock as devtools_, so a snapshot cannot show one without the other.
    // An id of 0 stands for no tools.
    record_.devtools_open = devtools != nullptr;
    record_.devtools_id = devtools ? devtools->GetIdentifier() : 0;
  }
}

bool SimBrowser::HasDevTools() {
  std::lock_guard lock(mutex_);
  return devtools_ != nullptr;
}

void SimBrowser::SetMouseCursorChangeDisabled(bool disabled) {
  std::lock_guard lock(mutex_);
  record_.mouse_cursor_change_disabled = disabled;
}

bool SimBrowser::IsMouseCursorChangeDisabled() {
  std::lock_guard lock(mutex_);
  return record_.mouse_cursor_change_disabled;
}

void SimBrowser::StartDownload(const CefString& url) {
  const std::string target = NormalizeUrlForLoad(url.ToString());
  SiteEntry entry = ResolveUrl(target);
  DownloadSource source{target, entry.suggested_name, entry.body, entry.mime_type};
  // A name given by the site entry wins; the URL supplies one only when that is empty.
  if (source.suggested_name.empty()) source.suggested_name = SuggestedNameFromUrl(target);
  StartDownloadFlow(this, std::move(source), Ticket<DownloadRecord>());
}

void SimBrowser::SetAutoResizeEnabled(bool enabled, const CefSize& min_size, const CefSize& max_size) {
  std::lock_guard lock(mutex_);
  record_.auto_resize = {enabled, min_size, max_size};
}

BrowserRecord SimBrowser::SnapshotRecord() {
  std::lock_guard lock(mutex_);
  return record_;
}

}  // namespace korvel::sim
