// A frame navigation, in the order a real engine reports it:
//   UI: OnBeforeBrowse (true cancels: nothing more is reported)
//   IO: the resource hooks (resource_load.cpp), certificate and
//       authentication questions included
//   UI: OnLoadingStateChange(true) when the browser was idle, OnLoadStart,
//       OnAddressChange, OnTitleChange (main frame), then the sub-frames'
//       navigations, then OnLoadEnd once they ended, or OnLoadError; and
//       OnLoadingStateChange(false) when the last load of the browser ended.
// A newer navigation of the same frame supersedes an older one at once; the
// older one then ends with OnLoadError(ERR_ABORTED) alone.
#include "sim/navigation.h"

#include <memory>
#include <utility>

#include "sim/downloads.h"
#include "sim/page_content.h"
#include "sim/resource_load.h"
#include "sim/resolve.h"
#include "shared/request_impl.h"
#include "shared/tasks.h"
#include "sim/urls.h"

namespace korvel::sim {
namespace {

// Frames nested deeper than this are not loaded (a page framing itself).
constexpr int kMaxFrameDepth = 8;

// One load of one frame, from Begin through Commit to Finish. Queued tasks, the resource callback
// and child navigations hold it by shared_ptr, so it lives until the last of them is done. Every
// way out passes through Finish, which settles the browser's load count and tells the parent.
class Navigation : public std::enable_shared_from_this<Navigation> {
 public:
  Navigation(CefRefPtr<SimBrowser> browser, CefRefPtr<SimFrame> frame, NavigationRequest request,
             std::uint64_t generation, std::shared_ptr<Navigation> parent, int depth)
      : browser_(std::move(browser)),
        frame_(std::move(frame)),
        request_(std::move(request)),
        generation_(generation),
        parent_(std::move(parent)),
        depth_(depth) {}

  void Begin() {
    url_ = NormalizeUrl(request_.url);
    if (!browser_->IsAlive() || Superseded() || url_.empty()) {
      Drop();
      return;
    }
    // This precedes OnBeforeBrowse, so a navigation that is cancelled there has already asked for
    // the focus.
    if (frame_->IsMain() && request_.transition == TT_EXPLICIT) AskForFocus();
    CefRefPtr<CefClient> client = browser_->client();
    CefRefPtr<CefRequestHandler> handler = client ? client->GetRequestHandler() : nullptr;
    if (handler) {
      CefRefPtr<CefRequest> request =
          new engine::RequestImpl(url_, frame_->IsMain() ? RT_MAIN_FRAME : RT_SUB_FRAME, request_.transition, 0);
      if (handler->OnBeforeBrowse(browser_.get(), frame_.get(), request, request_.user_gesture, false)) {
        Drop();
        return;
      }
    }
    // counted_ pairs this BeginLoad with the EndLoad in Finish. Navigations dropped above never
    // began a load and must not end one.
    browser_->BeginLoad();
    counted_ = true;
    std::shared_ptr<Navigation> self = shared_from_this();
    ResourceLoadParams params;
    params.browser = browser_;
    params.frame = frame_;
    params.url = url_;
    params.type = frame_->IsMain() ? RT_MAIN_FRAME : RT_SUB_FRAME;
    params.transition = request_.transition;
    params.is_navigation = true;
    params.still_wanted = [self] { return !self->Superseded(); };
    // The result is passed on to the UI thread, where Commit calls the handlers and touches the
    // frame.
    const bool started = StartResourceLoad(std::move(params), [self](LoadResult result, ResourceRequestRecord) {
      engine::PostUi([self, result] { self->Commit(result); });
    });
    // No load is under way, so Commit will not come; finishing here keeps the load count and the
    // parent from waiting forever.
    if (!started) Finish();
  }

  void ChildDone() {
    // Children that were dropped, failed or were superseded count as well, since each ends in
    // Finish. With two sub-frames the count goes 2, 1, 0, and only the last one completes the
    // parent.
    --pending_children_;
    if (committed_ && pending_children_ <= 0) Complete();
  }

 private:
  // StartNavigation and StartSubFrames bump the frame's generation and hand the new number to the
  // navigation they make, so an older one no longer matches.
  bool Superseded() { return !frame_->IsValid() || frame_->generation() != generation_; }

  CefRefPtr<CefLoadHandler> LoadHandler() {
    CefRefPtr<CefClient> client = browser_->client();
    return client ? client->GetLoadHandler() : nullptr;
  }

  CefRefPtr<CefDisplayHandler> DisplayHandler() {
    CefRefPtr<CefClient> client = browser_->client();
    return client ? client->GetDisplayHandler() : nullptr;
  }

  // An explicit load of the main frame asks for the keyboard focus.
  void AskForFocus() {
    CefRefPtr<CefClient> client = browser_->client();
    CefRefPtr<CefFocusHandler> handler = client ? client->GetFocusHandler() : nullptr;
    // True from OnSetFocus refuses the focus, so the browser's focus state stays as it was.
    if (handler && handler->OnSetFocus(browser_.get(), FOCUS_SOURCE_NAVIGATION)) {
      browser_->EditRecord([](BrowserRecord& record) { ++record.focus_refusals; });
      return;
    }
    browser_->SetFocused(true);
    if (handler) handler->OnGotFocus(browser_.get());
  }

  void ReportLoading() {
    // Several frames may load at once; only the first to report turns the loading state on.
    if (!browser_->ReportLoadingIfNot()) return;
    if (CefRefPtr<CefLoadHandler> handler = LoadHandler()) {
      handler->OnLoadingStateChange(browser_.get(), true, browser_->CanGoBack(), browser_->CanGoForward());
    }
  }

  void Commit(const LoadResult& result) {
    if (!browser_->IsAlive()) {
      Finish();
      return;
    }
    CefRefPtr<CefLoadHandler> load = LoadHandler();
    // Tested before any event is raised, so a superseded load reports neither a start nor an
    // address. A frame that is no longer valid gets no error either.
    if (Superseded()) {
      if (load && frame_->IsValid()) {
        load->OnLoadError(browser_.get(), frame_.get(), ERR_ABORTED, NetErrorText(ERR_ABORTED), url_);
      }
      Finish();
      return;
    }
    if (result.kind == LoadResult::Kind::kDownload) {
      // The navigation became a download: the frame keeps its document.
      ReportLoading();
      if (load) load->OnLoadError(browser_.get(), frame_.get(), ERR_ABORTED, NetErrorText(ERR_ABORTED), url_);
      // Finishing first lets the loading state settle before the download begins. Nobody reads the
      // ticket passed below, so it is a fresh one.
      Finish();
      StartDownloadFlow(browser_, {url_, result.suggested_name, result.body, result.mime_type},
                        Ticket<DownloadRecord>());
      return;
    }
    const bool loaded = result.kind == LoadResult::Kind::kDocument;
    ReportLoading();
    if (load) load->OnLoadStart(browser_.get(), frame_.get(), request_.transition);
    frame_->SetUrl(url_);
    // A failed page still takes a history entry: ERR_NAME_NOT_RESOLVED commits its URL,
    // ERR_ABORTED does not. Sub-frames never touch the history.
    if (frame_->IsMain() && (loaded || result.error != ERR_ABORTED)) browser_->CommitHistory(url_, request_.history);
    // The old document's frames go before StartSubFrames adds those of the new one.
    browser_->RemoveSubFramesOf(frame_->GetIdentifier());
    CefRefPtr<CefDisplayHandler> display = DisplayHandler();
    if (display) display->OnAddressChange(browser_.get(), frame_.get(), url_);
    if (frame_->IsMain() && display) {
      std::string title = loaded && result.mime_type == "text/html" ? DocumentTitle(result.body) : std::string();
      // A document without a title, a non-HTML one or a failed load shows its URL as the title.
      display->OnTitleChange(browser_.get(), title.empty() ? url_ : title);
    }
    if (!loaded) {
      if (load) load->OnLoadError(browser_.get(), frame_.get(), result.error, result.error_text, url_);
      Finish();
      return;
    }
    status_ = result.status;
    browser_->EditRecord([&](BrowserRecord& record) {
      record.documents.push_back(
          {frame_->GetIdentifier(), frame_->IsMain(), frame_->GetName().ToString(), url_, result.body});
    });
    // Set before the sub-frames start, because ChildDone completes the navigation only once it is
    // committed.
    committed_ = true;
    // The main frame has depth 0 and each child one more, so a document at depth 7 still loads its
    // frames at depth 8, and those load none.
    if (result.mime_type == "text/html" && depth_ < kMaxFrameDepth) StartSubFrames(result.body);
    if (pending_children_ <= 0) Complete();
  }

  void StartSubFrames(const std::string& html) {
    std::shared_ptr<Navigation> self = shared_from_this();
    for (const FrameTag& tag : FrameTags(html, url_)) {
      CefRefPtr<SimFrame> child = browser_->AddSubFrame(frame_->GetIdentifier(), tag.name);
      if (!child) continue;
      const std::uint64_t generation = child->BumpGeneration();
      auto navigation = std::make_shared<Navigation>(browser_, child, NavigationRequest{tag.src, TT_AUTO_SUBFRAME},
                                                     generation, self, depth_ + 1);
      ++pending_children_;
      // Begin runs from the loop, so no child can finish while this loop is still counting. If the
      // task is refused, the child will never call ChildDone and is taken off again.
      if (!engine::PostUi([navigation] { navigation->Begin(); })) --pending_children_;
    }
  }

  void Complete() {
    // Guards OnLoadEnd against a second call once Finish has run.
    if (finished_) return;
    if (CefRefPtr<CefLoadHandler> load = LoadHandler(); load && browser_->IsAlive()) {
      load->OnLoadEnd(browser_.get(), frame_.get(), status_);
    }
    Finish();
  }

  // The load is over: the browser may stop loading and the parent may end.
  void Finish() {
    if (finished_) return;
    finished_ = true;
    // A parent ends its load only after its children have ended theirs, so the loading state goes
    // off after the parent's OnLoadEnd.
    if (counted_ && browser_->EndLoad() && browser_->IsAlive()) {
      if (CefRefPtr<CefLoadHandler> load = LoadHandler()) {
        load->OnLoadingStateChange(browser_.get(), false, browser_->CanGoBack(), browser_->CanGoForward());
      }
    }
    // Moving the pointer out breaks the link from child to parent, while the local copy keeps the
    // parent alive during ChildDone.
    if (std::shared_ptr<Navigation> parent = std::move(parent_)) parent->ChildDone();
  }

  // Cancelled before anything was reported.
  void Drop() { Finish(); }

  CefRefPtr<SimBrowser> browser_;
  CefRefPtr<SimFrame> frame_;
  NavigationRequest request_;
  const std::uint64_t generation_;
  std::shared_ptr<Navigation> parent_;
  const int depth_;
  std::string url_;
  bool counted_ = false;
  bool committed_ = false;
  bool finished_ = false;
  int pending_children_ = 0;
  int status_ = 0;
};

}  // namespace

void StartNavigation(CefRefPtr<SimFrame> frame, NavigationRequest request) {
  if (!frame) return;
  CefRefPtr<SimBrowser> browser = frame->browser();
  if (!browser || !browser->IsAlive()) return;
  // Bumped here rather than in Begin, so the older navigation is superseded at once, even if
  // OnBeforeBrowse later cancels the new one.
  const std::uint64_t generation = frame->BumpGeneration();
  auto navigation = std::make_shared<Navigation>(browser, frame, std::move(request), generation, nullptr, 0);
  engine::PostUi([navigation] { navigation->Begin(); });
}

}  // namespace korvel::sim
