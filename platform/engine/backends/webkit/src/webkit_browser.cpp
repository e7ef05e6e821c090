/*
 * Ties one CEF browser to one WebKit view. Navigation calls go through OnView, which moves to the
 * UI thread and there runs the work, keeps it until the view exists, or drops it. State that other
 * threads read, such as the client, window and loading answers, is guarded by mutex_; view_,
 * area_, the fullscreen fields and the waiting work have no lock and belong to the UI thread.
 * AttachView takes a reference on the view that DestroyView gives back, at once or after a delay.
 */
#include "webkit_browser.h"

#include <algorithm>
#include <utility>

#include "browser_registry.h"
#include "shared/tasks.h"
#include "windows.h"

namespace korvel::webkit {
namespace {

// How long WebKit may still work on a view after it left fullscreen. Closing
// it sooner makes WebKit crash on a timer of its own.
constexpr std::chrono::milliseconds kFullscreenSettling{3000};

// Where retired views wait: a window of their own, never shown.
GtkWidget* RetiredViews() {
  // Built at the first call and kept for the life of the process, so a waiting view has a parent
  // even when its browser's window is gone.
  static GtkWidget* holder = [] {
    GtkWidget* window = gtk_offscreen_window_new();
    GtkWidget* fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(window), fixed);
    gtk_widget_show_all(window);
    return fixed;
  }();
  return holder;
}

// Runs once from the timer DestroyView starts, and gives back the reference AttachView took.
gboolean DestroyRetiredView(gpointer view) {
  gtk_widget_destroy(GTK_WIDGET(view));
  g_object_unref(view);
  return G_SOURCE_REMOVE;
}

}  // namespace

WebKitBrowser::WebKitBrowser(int id, CefRefPtr<CefClient> client, CefRefPtr<CefRequestContext> context)
    : id_(id), context_(std::move(context)), client_(std::move(client)) {
  // The frame refers back to this browser, a cycle that lasts until ReleaseReferences detaches it.
  main_frame_ = new WebKitFrame(this);
}

WebKitBrowser::~WebKitBrowser() = default;

// Null for a null browser and for one of another class.
CefRefPtr<WebKitBrowser> AsWebKit(CefRefPtr<CefBrowser> browser) {
  return browser ? dynamic_cast<WebKitBrowser*>(browser.get()) : nullptr;
}

// Life and window.

Life WebKitBrowser::life() {
  std::lock_guard lock(mutex_);
  return life_;
}

void WebKitBrowser::SetLife(Life life) {
  std::lock_guard lock(mutex_);
  life_ = life;
}

// Hands out a reference of the caller's own, so the client outlives a ReleaseReferences that runs
// meanwhile; null after it.
CefRefPtr<CefClient> WebKitBrowser::client() {
  std::lock_guard lock(mutex_);
  return client_;
}

void WebKitBrowser::AttachWindow(HWND window) {
  std::lock_guard lock(mutex_);
  window_ = window;
}

HWND WebKitBrowser::window() {
  std::lock_guard lock(mutex_);
  return window_;
}

void WebKitBrowser::ForgetWindow() {
  std::lock_guard lock(mutex_);
  window_ = nullptr;
}

// Returns what the mark was before: false for the first caller, true for later ones, so of two
// racing callers one alone sees false.
bool WebKitBrowser::MarkDoCloseRan() {
  std::lock_guard lock(mutex_);
  return std::exchange(do_close_ran_, true);
}

bool WebKitBrowser::MarkWindowDestroyedByEngine() {
  std::lock_guard lock(mutex_);
  return std::exchange(window_destroyed_by_engine_, true);
}

bool WebKitBrowser::window_destroyed_by_engine() {
  std::lock_guard lock(mutex_);
  return window_destroyed_by_engine_;
}

void WebKitBrowser::SetAwaitingWindow(bool awaiting) {
  std::lock_guard lock(mutex_);
  awaiting_window_ = awaiting;
}

bool WebKitBrowser::awaiting_window() {
  std::lock_guard lock(mutex_);
  return awaiting_window_;
}

void WebKitBrowser::ReleaseReferences() {
  // Declared outside the locked block so that the last reference, if this is it, goes after mutex_
  // is free: a client's destructor that calls back into this browser would otherwise block on it.
  CefRefPtr<CefClient> client;
  {
    std::lock_guard lock(mutex_);
    client = std::move(client_);
    client_ = nullptr;
  }
  // The frame holds this browser: detaching it breaks the cycle.
  main_frame_->Detach();
}

// The view.

void WebKitBrowser::AttachView(WebKitWebView* view, GtkWidget* area) {
  // Takes over the new widget's floating reference; the view then stays alive when it is removed
  // from its parent, which DestroyView relies on.
  g_object_ref_sink(view);
  view_ = view;
  area_ = area;
  GtkAllocation allocation;
  gtk_widget_get_allocation(area, &allocation);
  RECT client{};
  if (HWND hwnd = window()) ::GetClientRect(hwnd, &client);
  // Before the first allocation GTK reports 1x1: the window's own size is
  // what the view starts with.
  const int width = allocation.width > 1 ? allocation.width : client.right - client.left;
  // With an area of 1x1 and a window of 800x600 the view starts at 800x600. With no window the
  // rectangle stays zero, and the limit below makes that 1x1.
  const int height = allocation.height > 1 ? allocation.height : client.bottom - client.top;
  gtk_widget_set_size_request(GTK_WIDGET(view), std::max(1, width), std::max(1, height));
  gtk_layout_put(GTK_LAYOUT(area), GTK_WIDGET(view), 0, 0);
  gtk_widget_show(GTK_WIDGET(view));
  g_signal_connect(area, "size-allocate", G_CALLBACK(&WebKitBrowser::OnAreaAllocated), this);
}

void WebKitBrowser::OnAreaAllocated(GtkWidget*, GdkRectangle* allocation, gpointer self) {
  auto* browser = static_cast<WebKitBrowser*>(self);
  if (browser->view_ == nullptr) return;
  int width = 0;
  int height = 0;
  gtk_widget_get_size_request(GTK_WIDGET(browser->view_), &width, &height);
  GtkAllocation current;
  gtk_widget_get_allocation(GTK_WIDGET(browser->view_), &current);
  const int wanted_width = std::max(1, allocation->width);
  const int wanted_height = std::max(1, allocation->height);
  // Both the requested and the actual size must match. The size request below queues another
  // layout pass, and this return is what ends the chain once the view fits.
  if (width == wanted_width && height == wanted_height && current.width == wanted_width &&
      current.height == wanted_height) {
    return;
  }
  gtk_widget_set_size_request(GTK_WIDGET(browser->view_), wanted_width, wanted_height);
  // The layout placed its children before this handler ran, and a resize
  // queued from inside an allocation is not acted on: give the view its new
  // size here, where the layout would (its corner, its requested size).
  gtk_widget_get_preferred_size(GTK_WIDGET(browser->view_), nullptr, nullptr);
  // GTK expects a widget to be asked for its size before it is given one, so the query above is
  // made although its answer is not used.
  GtkAllocation child{0, 0, wanted_width, wanted_height};
  gtk_widget_size_allocate(GTK_WIDGET(browser->view_), &child);
}

void WebKitBrowser::NoteFullscreenChange(bool fullscreen) {
  fullscreen_ = fullscreen;
  if (!fullscreen) fullscreen_left_ = std::chrono::steady_clock::now();
}

// May be called again, or before there was a view: the waiting work is dropped either way and the
// rest is skipped.
void WebKitBrowser::DestroyView() {
  view_waiting_ = false;
  waiting_view_work_.clear();
  if (view_ == nullptr) return;
  // Cleared first, so that OnView and OnAreaAllocated find no view if anything below leads back to
  // them.
  WebKitWebView* view = std::exchange(view_, nullptr);
  // The page id has to be read while the view still exists.
  ForgetPage(webkit_web_view_get_page_id(view));
  if (area_ != nullptr) g_signal_handlers_disconnect_by_data(area_, this);
  area_ = nullptr;
  // Handlers go before loading is stopped, so the stop and the destruction are not reported to the
  // client as a failed load.
  g_signal_handlers_disconnect_by_data(view, this);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(view), this);
  webkit_web_view_stop_loading(view);
  // Fullscreen left 1000 ms ago is under 3000, so the view is retired; left 5000 ms ago, it is
  // destroyed at once. A view still in fullscreen is retired too.
  if (fullscreen_ || std::chrono::steady_clock::now() - fullscreen_left_ < kFullscreenSettling) {
    // Out of the window now (which may be going), destroyed later.
    if (GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(view))) {
      gtk_container_remove(GTK_CONTAINER(parent), GTK_WIDGET(view));
    }
    gtk_fixed_put(GTK_FIXED(RetiredViews()), GTK_WIDGET(view), 0, 0);
    // The timer now owns the view's reference; this browser may be gone when it fires.
    g_timeout_add(static_cast<guint>(kFullscreenSettling.count()), &DestroyRetiredView, view);
  } else {
    gtk_widget_destroy(GTK_WIDGET(view));
    g_object_unref(view);
  }
  // Other threads asking IsLoading, CanGoBack or CanGoForward get false from here on.
  SetCachedLoading(false, false, false);
}

// Work may run before this returns, later, or not at all: without a view, and with none awaited,
// it is dropped silently. Callers can't count on it having run.
void WebKitBrowser::OnView(std::function<void(WebKitWebView*)> work) {
  if (!CefCurrentlyOn(TID_UI)) {
    // Holds the browser until the posted task has run, since the work often captures a bare this.
    CefRefPtr<WebKitBrowser> self(this);
    engine::PostUi([self, work = std::move(work)]() mutable { self->OnView(std::move(work)); });
    return;
  }
  if (view_ != nullptr) {
    work(view_);
  } else if (view_waiting_) {
    waiting_view_work_.push_back(std::move(work));
  }
}

void WebKitBrowser::RunWaitingViewWork() {
  // Cleared before the loop: work that calls OnView now runs at once, ahead of what is still
  // queued, or is dropped if the view has gone.
  view_waiting_ = false;
  // Work may ask for more work, or close the browser and so drop the rest.
  while (view_ != nullptr && !waiting_view_work_.empty()) {
    // Moved out and erased before it runs, because the work may call DestroyView, which clears
    // this list.
    std::function<void(WebKitWebView*)> work = std::move(waiting_view_work_.front());
    waiting_view_work_.erase(waiting_view_work_.begin());
    work(view_);
  }
  waiting_view_work_.clear();
}

// State kept for other threads.

void WebKitBrowser::SetCachedUrl(const std::string& url) {
  main_frame_->SetUrl(url);
  std::lock_guard lock(mutex_);
  // Stays true once an address that is not empty was set; a later empty one does not undo it.
  has_document_ = has_document_ || !url.empty();
}

void WebKitBrowser::SetCachedLoading(bool loading, bool can_go_back, bool can_go_forward) {
  std::lock_guard lock(mutex_);
  loading_ = loading;
  can_go_back_ = can_go_back;
  can_go_forward_ = can_go_forward;
}

// Stores the new state and tells whether it differs from the last one. The first call returns true
// even when all three answers are false, because nothing was reported before; the same state again
// returns false.
bool WebKitBrowser::TakeLoadingChange(const LoadingReport& now) {
  std::lock_guard lock(mutex_);
  const LoadingReport before = last_loading_;
  last_loading_ = now;
  last_loading_.reported = true;
  return !before.reported || before.loading != now.loading || before.can_go_back != now.can_go_back ||
         before.can_go_forward != now.can_go_forward;
}

void WebKitBrowser::SetPendingTransition(cef_transition_type_t transition) {
  std::lock_guard lock(mutex_);
  pending_transition_ = transition;
  // Counts requests made through this browser and is not reset when the transition is taken, so
  // two readings show whether another load was asked for between them.
  ++loads_requested_;
}

unsigned WebKitBrowser::loads_requested() {
  std::lock_guard lock(mutex_);
  return loads_requested_;
}

cef_transition_type_t WebKitBrowser::TakeTransition() {
  std::lock_guard lock(mutex_);
  // Read once per commit, then back to TT_LINK: after Reload the next commit is TT_RELOAD, and a
  // link followed afterwards is TT_LINK.
  return std::exchange(pending_transition_, TT_LINK);
}

bool WebKitBrowser::TakeTitleChange(const std::string& title) {
  std::lock_guard lock(mutex_);
  // The flag tells an empty title already reported from no title reported yet.
  if (title_reported_ && last_title_ == title) return false;
  title_reported_ = true;
  last_title_ = title;
  return true;
}

// CefBrowser: navigation.

bool WebKitBrowser::CanGoBack() {
  std::lock_guard lock(mutex_);
  return can_go_back_;
}

bool WebKitBrowser::CanGoForward() {
  std::lock_guard lock(mutex_);
  return can_go_forward_;
}

bool WebKitBrowser::IsLoading() {
  std::lock_guard lock(mutex_);
  return loading_;
}

void WebKitBrowser::GoBack() {
  OnView([this](WebKitWebView* view) {
    // Asked of the view itself when the work runs, as the cached answer may be out of date by
    // then. The transition is set only after this check; otherwise a call that goes nowhere would
    // leave it for the next, unrelated commit.
    if (!IsAlive() || !webkit_web_view_can_go_back(view)) return;
    SetPendingTransition(static_cast<cef_transition_type_t>(TT_EXPLICIT | TT_FORWARD_BACK_FLAG));
    webkit_web_view_go_back(view);
  });
}

void WebKitBrowser::GoForward() {
  OnView([this](WebKitWebView* view) {
    if (!IsAlive() || !webkit_web_view_can_go_forward(view)) return;
    SetPendingTransition(static_cast<cef_transition_type_t>(TT_EXPLICIT | TT_FORWARD_BACK_FLAG));
    webkit_web_view_go_forward(view);
  });
}

void WebKitBrowser::Reload() {
  OnView([this](WebKitWebView* view) {
    // A view that has no address yet has nothing to reload, and no transition is left pending.
    if (!IsAlive() || webkit_web_view_get_uri(view) == nullptr) return;
    SetPendingTransition(TT_RELOAD);
    webkit_web_view_reload(view);
  });
}

void WebKitBrowser::ReloadIgnoreCache() {
  OnView([this](WebKitWebView* view) {
    if (!IsAlive() || webkit_web_view_get_uri(view) == nullptr) return;
    SetPendingTransition(TT_RELOAD);
    webkit_web_view_reload_bypass_cache(view);
  });
}

void WebKitBrowser::StopLoad() {
  OnView([](WebKitWebView* view) { webkit_web_view_stop_loading(view); });
}

bool WebKitBrowser::IsSame(CefRefPtr<CefBrowser> that) { return AsWebKit(that).get() == this; }

bool WebKitBrowser::HasDocument() {
  std::lock_guard lock(mutex_);
  return has_document_;
}

CefRefPtr<CefFrame> WebKitBrowser::GetFrame(int64 identifier) {
  return identifier == WebKitFrame::kMainFrameId ? main_frame_.get() : nullptr;
}

CefRefPtr<CefFrame> WebKitBrowser::GetFrame(const CefString& name) {
  // The main frame has no name; sub-frames are not exposed.
  return name.empty() ? main_frame_.get() : nullptr;
}

void WebKitBrowser::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  // Replaces whatever the caller's list held; the same goes for GetFrameNames, whose single empty
  // name is the one GetFrame accepts.
  identifiers.assign(1, WebKitFrame::kMainFrameId);
}

void WebKitBrowser::GetFrameNames(std::vector<CefString>& names) { names.assign(1, CefString()); }

}  // namespace korvel::webkit
