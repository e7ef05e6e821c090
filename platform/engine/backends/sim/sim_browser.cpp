/*
 * Keeps a browser's life, window, frames, load count and history under one mutex, and turns back,
 * forward and reload calls into navigations. Those calls move to the UI thread, look up a URL with
 * HistoryTarget and pass it to StartNavigation; the history index moves only in CommitHistory. The
 * mutex is not recursive, so code holding it must not call another method that locks it. Work on
 * frames that could lead back here, such as detaching them, therefore runs on a copied list after
 * the lock is released.
 */
#include "sim/sim_browser.h"

#include <algorithm>
#include <utility>

#include "sim/navigation.h"
#include "shared/tasks.h"
#include "sim/world.h"

namespace korvel::sim {

// The main frame gets id 1 and parent 0. Ids start at 1, so 0 never names a frame and can stand
// for having no parent.
SimBrowser::SimBrowser(int id, CefRefPtr<CefClient> client, const CefBrowserSettings& settings,
                       CefRefPtr<CefRequestContext> context, BrowserOrigin origin)
    : id_(id), origin_(origin), context_(std::move(context)), client_(std::move(client)), settings_(settings) {
  ++World::Get().browser_objects;
  main_frame_id_ = next_frame_id_++;
  frames_[main_frame_id_] = new SimFrame(this, main_frame_id_, 0, std::string(), /*is_main=*/true);
  record_.id = id;
  record_.is_popup = origin.is_popup;
  record_.opener_id = origin.opener_id;
  record_.is_devtools = origin.is_devtools;
  record_.inspected_id = origin.inspected_id;
}

SimBrowser::~SimBrowser() { --World::Get().browser_objects; }

// Null gives null, and so does a browser of another class, because the cast is checked at run
// time.
CefRefPtr<SimBrowser> AsSim(CefRefPtr<CefBrowser> browser) {
  return browser ? dynamic_cast<SimBrowser*>(browser.get()) : nullptr;
}

// Life and window.

Life SimBrowser::life() {
  std::lock_guard lock(mutex_);
  return life_;
}

// The life and the record's flags change under one lock, so a reader of the record never sees them
// disagree. A closed browser still counts as closing.
void SimBrowser::SetLife(Life life) {
  std::lock_guard lock(mutex_);
  life_ = life;
  record_.closing = life == Life::kClosing || life == Life::kClosed;
  record_.closed = life == Life::kClosed;
}

CefRefPtr<CefClient> SimBrowser::client() {
  std::lock_guard lock(mutex_);
  return client_;
}

CefBrowserSettings SimBrowser::settings() {
  std::lock_guard lock(mutex_);
  return settings_;
}

void SimBrowser::AttachWindow(HWND window) {
  std::lock_guard lock(mutex_);
  window_ = window;
}

HWND SimBrowser::window() {
  std::lock_guard lock(mutex_);
  return window_;
}

void SimBrowser::ForgetWindow() {
  std::lock_guard lock(mutex_);
  window_ = nullptr;
}

// Test and set happen under one lock: the first caller gets false and every later one true, so
// only one caller can see itself as first.
bool SimBrowser::MarkDoCloseRan() {
  std::lock_guard lock(mutex_);
  return std::exchange(do_close_ran_, true);
}

bool SimBrowser::MarkWindowDestroyedByEngine() {
  std::lock_guard lock(mutex_);
  return std::exchange(window_destroyed_by_engine_, true);
}

bool SimBrowser::window_destroyed_by_engine() {
  std::lock_guard lock(mutex_);
  return window_destroyed_by_engine_;
}

void SimBrowser::SetAwaitingWindow(bool awaiting) {
  std::lock_guard lock(mutex_);
  awaiting_window_ = awaiting;
}

bool SimBrowser::awaiting_window() {
  std::lock_guard lock(mutex_);
  return awaiting_window_;
}

// The references move into locals declared outside the locked block, so a client or developer
// tools browser released here for the last time is destroyed after the mutex is free. The frames
// stay in the map; only their links are cut.
void SimBrowser::ReleaseReferences() {
  CefRefPtr<CefClient> client;
  CefRefPtr<SimBrowser> devtools;
  std::vector<CefRefPtr<SimFrame>> frames;
  {
    std::lock_guard lock(mutex_);
    client = std::move(client_);
    client_ = nullptr;
    devtools = std::move(devtools_);
    devtools_ = nullptr;
    for (auto& [id, frame] : frames_) frames.push_back(frame);
    record_.devtools_open = false;
  }
  // Outside the lock: a frame's release may drop the last reference here.
  for (CefRefPtr<SimFrame>& frame : frames) frame->Detach();
}

// Frames.

CefRefPtr<SimFrame> SimBrowser::main_frame() {
  std::lock_guard lock(mutex_);
  auto it = frames_.find(main_frame_id_);
  return it == frames_.end() ? nullptr : it->second;
}

CefRefPtr<SimFrame> SimBrowser::FindFrame(int64 id) {
  std::lock_guard lock(mutex_);
  auto it = frames_.find(id);
  return it == frames_.end() ? nullptr : it->second;
}

CefRefPtr<SimFrame> SimBrowser::AddSubFrame(int64 parent_id, const std::string& name) {
  std::lock_guard lock(mutex_);
  // A closing browser may still gain frames, but a closed one may not, since a new frame would
  // bring back a link to the browser.
  if (!frames_.count(parent_id) || life_ == Life::kClosed) return nullptr;
  const int64 id = next_frame_id_++;
  CefRefPtr<SimFrame> frame = new SimFrame(this, id, parent_id, name, /*is_main=*/false);
  frames_[id] = frame;
  return frame;
}

// Walks the tree with a list of parents still to scan. With frame 2 under 1 and frame 3 under 2,
// removing below 1 takes out 2, queues it as a parent, then takes out 3. The starting frame itself
// stays.
void SimBrowser::RemoveSubFramesOf(int64 frame_id) {
  std::vector<CefRefPtr<SimFrame>> removed;
  {
    std::lock_guard lock(mutex_);
    std::vector<int64> parents = {frame_id};
    while (!parents.empty()) {
      const int64 parent = parents.back();
      parents.pop_back();
      for (auto it = frames_.begin(); it != frames_.end();) {
        // The main frame's parent is 0, so without the id check a call with 0 would remove it.
        if (it->second->parent_id() == parent && it->first != main_frame_id_) {
          parents.push_back(it->first);
          removed.push_back(it->second);
          it = frames_.erase(it);
        } else {
          ++it;
        }
      }
    }
  }
  for (CefRefPtr<SimFrame>& frame : removed) frame->Detach();
}

// Loading and history.

void SimBrowser::BeginLoad() {
  std::lock_guard lock(mutex_);
  ++active_loads_;
}

bool SimBrowser::ReportLoadingIfNot() {
  std::lock_guard lock(mutex_);
  return !std::exchange(loading_reported_, true);
}

// With two loads running and loading reported, the first end answers false and the second true,
// clearing the flag for the next round. A load that ends before anything was reported answers
// false, so no end is announced without a start. The count stops at zero.
bool SimBrowser::EndLoad() {
  std::lock_guard lock(mutex_);
  active_loads_ = std::max(0, active_loads_ - 1);
  if (active_loads_ > 0 || !loading_reported_) return false;
  loading_reported_ = false;
  return true;
}

// Back, forward and reload keep the stored entries and ignore the URL; only a new entry writes it.
// Moves past either end leave the index where it is.
void SimBrowser::CommitHistory(const std::string& url, HistoryMove move) {
  std::lock_guard lock(mutex_);
  const int last = static_cast<int>(history_.size()) - 1;
  switch (move) {
    case HistoryMove::kBack:
      if (history_index_ > 0) --history_index_;
      break;
    case HistoryMove::kForward:
      if (history_index_ < last) ++history_index_;
      break;
    case HistoryMove::kReload:
      // A reload with no entry yet falls through and is stored as a new one.
      if (history_index_ >= 0) break;
      [[fallthrough]];
    case HistoryMove::kNew:
      // Drops the entries ahead of the current one. With a, b, c and index 1, committing d leaves
      // a, b, d and index 2. At the initial index of -1 the list is cut to nothing first.
      history_.resize(static_cast<size_t>(history_index_ + 1));
      history_.push_back(url);
      history_index_ = static_cast<int>(history_.size()) - 1;
      break;
  }
}

// Any move other than back or forward yields the current entry. With no history the index is -1,
// so back gives -2, reload -1 and forward 0, all out of range and answered with an empty string.
std::string SimBrowser::HistoryTarget(HistoryMove move) {
  std::lock_guard lock(mutex_);
  const int target = move == HistoryMove::kBack      ? history_index_ - 1
                     : move == HistoryMove::kForward ? history_index_ + 1
                                                     : history_index_;
  if (target < 0 || target >= static_cast<int>(history_.size())) return {};
  return history_[static_cast<size_t>(target)];
}

bool SimBrowser::CanGoBack() {
  std::lock_guard lock(mutex_);
  return history_index_ > 0;
}

bool SimBrowser::CanGoForward() {
  std::lock_guard lock(mutex_);
  return history_index_ + 1 < static_cast<int>(history_.size());
}

void SimBrowser::OnUiThread(std::function<void()> work) {
  if (CefCurrentlyOn(TID_UI)) {
    work();
    return;
  }
  // The work usually captures a bare this, so the posted task must hold a reference until it has
  // run.
  CefRefPtr<SimBrowser> self(this);
  engine::PostUi([self, work] { work(); });
}

void SimBrowser::GoBack() {
  OnUiThread([this] {
    const std::string target = HistoryTarget(HistoryMove::kBack);
    // Both checks run on the UI thread, because the history or the browser's life may have changed
    // since the call was posted.
    if (target.empty() || !IsAlive()) return;
    StartNavigation(main_frame(), {target, static_cast<cef_transition_type_t>(TT_EXPLICIT | TT_FORWARD_BACK_FLAG),
                                   HistoryMove::kBack});
  });
}

void SimBrowser::GoForward() {
  OnUiThread([this] {
    const std::string target = HistoryTarget(HistoryMove::kForward);
    if (target.empty() || !IsAlive()) return;
    StartNavigation(main_frame(), {target, static_cast<cef_transition_type_t>(TT_EXPLICIT | TT_FORWARD_BACK_FLAG),
                                   HistoryMove::kForward});
  });
}

bool SimBrowser::IsLoading() {
  std::lock_guard lock(mutex_);
  return active_loads_ > 0;
}

void SimBrowser::Reload() {
  OnUiThread([this] {
    const std::string current = HistoryTarget(HistoryMove::kReload);
    if (current.empty() || !IsAlive()) return;
    StartNavigation(main_frame(), {current, TT_RELOAD, HistoryMove::kReload});
  });
}

void SimBrowser::ReloadIgnoreCache() { Reload(); }

void SimBrowser::StopLoad() {
  OnUiThread([this] {
    std::vector<CefRefPtr<SimFrame>> frames;
    {
      std::lock_guard lock(mutex_);
      for (auto& [id, frame] : frames_) frames.push_back(frame);
    }
    for (CefRefPtr<SimFrame>& frame : frames) frame->BumpGeneration();
  });
}

// A null or foreign browser becomes null in AsSim and so never equals this one.
bool SimBrowser::IsSame(CefRefPtr<CefBrowser> that) { return AsSim(that).get() == this; }

bool SimBrowser::HasDocument() {
  std::lock_guard lock(mutex_);
  // Stays true after the first commit, as a trimmed history always gets a new entry at once.
  return !history_.empty();
}

CefRefPtr<CefFrame> SimBrowser::GetMainFrame() { return main_frame().get(); }

CefRefPtr<CefFrame> SimBrowser::GetFocusedFrame() { return main_frame().get(); }

CefRefPtr<CefFrame> SimBrowser::GetFrame(int64 identifier) { return FindFrame(identifier).get(); }

// The map is ordered by id, so among frames sharing a name the lowest id wins.
CefRefPtr<CefFrame> SimBrowser::GetFrame(const CefString& name) {
  std::lock_guard lock(mutex_);
  for (auto& [id, frame] : frames_) {
    if (frame->GetName() == name) return frame.get();
  }
  return nullptr;
}

size_t SimBrowser::GetFrameCount() {
  std::lock_guard lock(mutex_);
  return frames_.size();
}

void SimBrowser::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  std::lock_guard lock(mutex_);
  identifiers.clear();
  for (auto& [id, frame] : frames_) identifiers.push_back(id);
}

// Names come in ascending id order, the same as GetFrameIdentifiers, so the two lists match by
// position only if no frame was added or removed between the calls.
void SimBrowser::GetFrameNames(std::vector<CefString>& names) {
  std::lock_guard lock(mutex_);
  names.clear();
  for (auto& [id, frame] : frames_) names.push_back(frame->GetName());
}

}  // namespace korvel::sim
