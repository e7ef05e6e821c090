// A download in the engine's order: OnBeforeDownload while WebKit waits for
// a destination; once continued, the save dialog if asked for; then
// OnDownloadUpdated as the destination is set, as the data arrives (when the
// percentage moves) and a last time when it completed or was cancelled.
// A download that is never continued, whose dialog is cancelled or whose
// browser has no download handler is cancelled.
#include "downloads.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/file_names.h"
#include "include/cef_download_handler.h"
#include "shared/download_item.h"
#include "shared/tasks.h"
#include "win32/paths.h"

namespace korvel::webkit {
namespace {

constexpr char kBrowserKey[] = "korvel-browser";

std::string Text(const gchar* text) { return text != nullptr ? text : std::string(); }

std::uint32_t NextDownloadId() {
  static std::atomic<std::uint32_t> next{1};
  return next++;
}

std::string DownloadsDirectory() {
  const gchar* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (special != nullptr && *special != '\0') return special;
  return Text(g_get_home_dir()) + "/Downloads";
}

std::string FolderOf(const std::string& path) {
  gchar* folder = g_path_get_dirname(path.c_str());
  std::string text = Text(folder);
  g_free(folder);
  return text;
}

std::string BaseNameOf(const std::string& path) {
  gchar* name = g_path_get_basename(path.c_str());
  std::string text = Text(name);
  g_free(name);
  return text == "." || text == "/" ? std::string() : text;
}

// What WebKit adds to the destination's name while the data arrives.
constexpr size_t kPartialFileSuffix = sizeof(".wkdownload") - 1;

// `path` with its file name cut to what its folder's file system takes,
// with room for WebKit's partial-file suffix: a server may suggest a name
// of any length, and the save would then fail.
std::string WithinNameLimit(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string name = BaseNameOf(path);
  const std::string fitted = engine::FitFileName(name, engine::FileNameLimit(folder) - kPartialFileSuffix);
  return fitted == name ? path : (folder == "/" ? "" : folder) + "/" + fitted;
}

// Where the embedder's answer points: an absolute path as given (Windows or
// POSIX form), anything else taken as a name in the downloads directory.
std::string ResolvePath(const std::string& answer, const std::string& suggested_name) {
  const std::string name = answer.empty() ? suggested_name : answer;
  const std::string posix = win32::ToPosixPath(win32::Utf8ToWide(name)).value_or(name);
  if (!posix.empty() && posix.front() == '/') return WithinNameLimit(posix);
  std::string base = BaseNameOf(posix);
  if (base.empty()) base = suggested_name.empty() ? "download" : suggested_name;
  return WithinNameLimit(DownloadsDirectory() + "/" + base);
}

class Download;
std::mutex g_downloads_mutex;
// Downloads under way, each kept until WebKit says it ended.
std::map<std::uint32_t, std::shared_ptr<Download>>& Downloads() {
  static std::map<std::uint32_t, std::shared_ptr<Download>> downloads;
  return downloads;
}

class Download : public std::enable_shared_from_this<Download> {
 public:
  Download(WebKitDownload* download, CefRefPtr<WebKitBrowser> browser)
      : download_(WEBKIT_DOWNLOAD(g_object_ref(download))), browser_(std::move(browser)) {
    state_.id = NextDownloadId();
    state_.start_time.Now();
    if (WebKitURIRequest* request = webkit_download_get_request(download)) {
      state_.original_url = Text(webkit_uri_request_get_uri(request));
    }
    state_.url = state_.original_url;
  }

  ~Download() {
    // The last holder may be a callback let go of on another thread.
    WebKitDownload* download = download_;
    if (CefCurrentlyOn(TID_UI)) {
      g_object_unref(download);
    } else {
      engine::PostUi([download] { g_object_unref(download); });
    }
  }

  std::uint32_t id() const { return state_.id; }

  void Connect() {
    gpointer self = this;
    g_signal_connect(download_, "decide-destination", G_CALLBACK(&Download::OnDecideDestination), self);
    g_signal_connect(download_, "received-data", G_CALLBACK(&Download::OnReceivedData), self);
    g_signal_connect(download_, "finished", G_CALLBACK(&Download::OnFinished), self);
    g_signal_connect(download_, "failed", G_CALLBACK(&Download::OnFailed), self);
  }

  // The embedder's answer to OnBeforeDownload. UI thread.
  void Decide(bool go_on, const std::string& path, bool show_dialog) {
    if (decided_ || ended_) return;
    decided_ = true;
    if (!go_on || !browser_->IsAlive()) {
      Cancel();
      return;
    }
    const std::string target = ResolvePath(path, state_.suggested_name);
    if (show_dialog) {
      AskUser(target);
      return;
    }
    SetDestination(target);
  }

  // The item callback's Cancel, or a dialog or answer that gave up. UI thread.
  void Cancel() {
    if (ended_) return;
    if (dialog_ != nullptr) {
      GtkWidget* dialog = std::exchange(dialog_, nullptr);
      gtk_widget_destroy(dialog);
    }
    cancel_requested_ = true;
    // WebKit answers with `failed` (cancelled by the user), then `finished`.
    webkit_download_cancel(download_);
  }

 private:
  CefRefPtr<CefDownloadHandler> Handler() {
    CefRefPtr<CefClient> client = browser_->client();
    return client ? client->GetDownloadHandler() : nullptr;
  }

  void ReadResponse() {
    WebKitURIResponse* response = webkit_download_get_response(download_);
    if (response == nullptr) return;
    state_.url = Text(webkit_uri_response_get_uri(response));
    state_.mime_type = Text(webkit_uri_response_get_mime_type(response));
    state_.total = static_cast<std::int64_t>(webkit_uri_response_get_content_length(response));
    if (SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response)) {
      state_.content_disposition = Text(soup_message_headers_get_one(headers, "Content-Disposition"));
    }
  }

  static gboolean OnDecideDestination(WebKitDownload*, gchar* suggested_filename, gpointer data) {
    static_cast<Download*>(data)->BeforeDownload(Text(suggested_filename));
    // WebKit waits until the destination is set or the download cancelled.
    return TRUE;
  }

  void BeforeDownload(const std::string& suggested_name);

  void AskUser(const std::string& target) {
    GtkWidget* view = browser_->view() != nullptr ? GTK_WIDGET(browser_->view()) : nullptr;
    GtkWidget* top = view != nullptr ? gtk_widget_get_toplevel(view) : nullptr;
    GtkWindow* parent = top != nullptr && gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
    dialog_ = gtk_file_chooser_dialog_new("Save File", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                          GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog_);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    const std::string folder = FolderOf(target);
    g_mkdir_with_parents(folder.c_str(), 0700);
    gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    gtk_file_chooser_set_current_name(chooser, BaseNameOf(target).c_str());
    gtk_dialog_set_default_response(GTK_DIALOG(dialog_), GTK_RESPONSE_ACCEPT);
    g_signal_connect(dialog_, "response", G_CALLBACK(&Download::OnDialogResponse), this);
    gtk_widget_show(dialog_);
  }

  static void OnDialogResponse(GtkDialog* dialog, gint response, gpointer data) {
    auto* self = static_cast<Download*>(data);
    gchar* chosen = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)) : nullptr;
    const std::string path = Text(chosen);
    g_free(chosen);
    if (self->dialog_ == GTK_WIDGET(dialog)) {
      self->dialog_ = nullptr;
      gtk_widget_destroy(GTK_WIDGET(dialog));
    }
    if (path.empty()) {
      self->Cancel();
      return;
    }
    self->SetDestination(path);
  }

  void SetDestination(const std::string& path) {
    const std::string folder = FolderOf(path);
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
      std::fprintf(stderr, "korvel: cannot save the download to \"%s\": the folder cannot be made\n", path.c_str());
      Cancel();
      return;
    }
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (uri == nullptr) {
      std::fprintf(stderr, "korvel: cannot save the download to \"%s\": not a usable file name\n", path.c_str());
      Cancel();
      return;
    }
    // The embedder or the user named this file (the dialog asked before
    // replacing it): an older file of that name gives way.
    webkit_download_set_allow_overwrite(download_, TRUE);
    webkit_download_set_destination(download_, uri);
    g_free(uri);
    state_.full_path = path;
    Notify();
  }

  static void OnReceivedData(WebKitDownload*, guint64, gpointer data) {
    auto* self = static_cast<Download*>(data);
    self->Progress();
  }

  void Progress() {
    if (ended_) return;
    ReadResponse();
    state_.received = static_cast<std::int64_t>(webkit_download_get_received_data_length(download_));
    const double elapsed = webkit_download_get_elapsed_time(download_);
    state_.speed = elapsed > 0 ? static_cast<std::int64_t>(static_cast<double>(state_.received) / elapsed) : 0;
    // Data comes in many small pieces: the embedder hears of each percent,
    // or of every piece while the size is unknown.
    const int percent = state_.total > 0 ? static_cast<int>(state_.received * 100 / state_.total) : -1;
    if (percent >= 0 && percent == last_percent_) return;
    last_percent_ = percent;
    Notify();
  }

  static void OnFailed(WebKitDownload*, GError* error, gpointer data) {
    auto* self = static_cast<Download*>(data);
    const bool by_user = g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
    if (!by_user && !self->cancel_requested_ && error != nullptr) {
      std::fprintf(stderr, "korvel: the download of %s failed: %s\n", self->state_.url.c_str(), error->message);
    }
    self->End(/*complete=*/false);
  }

  static void OnFinished(WebKitDownload*, gpointer data) { static_cast<Download*>(data)->End(/*complete=*/true); }

  void End(bool complete) {
    // `finished` follows `failed` too: the first says how it ended.
    if (ended_) return;
    ended_ = true;
    if (dialog_ != nullptr) gtk_widget_destroy(std::exchange(dialog_, nullptr));
    std::shared_ptr<Download> keep = shared_from_this();
    g_signal_handlers_disconnect_by_data(download_, this);
    ReadResponse();
    state_.in_progress = false;
    state_.complete = complete;
    state_.canceled = !complete;
    state_.received = static_cast<std::int64_t>(webkit_download_get_received_data_length(download_));
    if (complete && state_.total <= 0) state_.total = state_.received;
    state_.end_time.Now();
    // Only a download the embedder was asked about is reported as ending.
    if (asked_) Notify();
    std::lock_guard lock(g_downloads_mutex);
    Downloads().erase(state_.id);
  }

  void Notify();

  WebKitDownload* const download_;
  const CefRefPtr<WebKitBrowser> browser_;
  engine::DownloadState state_;
  GtkWidget* dialog_ = nullptr;
  int last_percent_ = -2;
  bool asked_ = false;
  bool decided_ = false;
  bool ended_ = false;
  bool cancel_requested_ = false;
};

// Answers once; letting it go unanswered cancels the download.
class BeforeDownloadCallbackImpl : public CefBeforeDownloadCallback {
 public:
  explicit BeforeDownloadCallbackImpl(std::shared_ptr<Download> download) : download_(std::move(download)) {}
  ~BeforeDownloadCallbackImpl() override { Answer(false, {}, false); }

  // CefBeforeDownloadCallback:
  void Continue(const CefString& download_path, bool show_dialog) override {
    Answer(true, download_path.ToString(), show_dialog);
  }

 private:
  void Answer(bool go_on, std::string path, bool show_dialog) {
    if (answered_.exchange(true)) return;
    std::shared_ptr<Download> download = download_;
    // Never inside the handler's own call: WebKit hears the answer from the loop.
    engine::PostUi([download, go_on, path = std::move(path), show_dialog] {
      download->Decide(go_on, path, show_dialog);
    });
  }

  const std::shared_ptr<Download> download_;
  std::atomic<bool> answered_{false};
  IMPLEMENT_REFCOUNTING(BeforeDownloadCallbackImpl);
};

class DownloadItemCallbackImpl : public CefDownloadItemCallback {
 public:
  explicit DownloadItemCallbackImpl(std::shared_ptr<Download> download) : download_(std::move(download)) {}

  // CefDownloadItemCallback:
  void Cancel() override {
    std::shared_ptr<Download> download = download_;
    engine::PostUi([download] { download->Cancel(); });
  }
  // WebKit cannot hold a download back: it runs to its end or is cancelled.
  void Pause() override {}
  void Resume() override {}

 private:
  const std::shared_ptr<Download> download_;
  IMPLEMENT_REFCOUNTING(DownloadItemCallbackImpl);
};

void Download::BeforeDownload(const std::string& suggested_name) {
  ReadResponse();
  state_.suggested_name = suggested_name.empty() ? "download" : suggested_name;
  CefRefPtr<CefDownloadHandler> handler = Handler();
  if (!handler || !browser_->IsAlive()) {
    decided_ = true;
    Cancel();
    return;
  }
  asked_ = true;
  CefRefPtr<CefBeforeDownloadCallback> callback = new BeforeDownloadCallbackImpl(shared_from_this());
  handler->OnBeforeDownload(browser_.get(), new engine::DownloadItemImpl(state_), state_.suggested_name, callback);
}

void Download::Notify() {
  CefRefPtr<CefDownloadHandler> handler = Handler();
  if (!handler || !browser_->IsAlive()) return;
  handler->OnDownloadUpdated(browser_.get(), new engine::DownloadItemImpl(state_),
                             new DownloadItemCallbackImpl(shared_from_this()));
}

CefRefPtr<WebKitBrowser> BrowserOfView(WebKitWebView* view) {
  if (view == nullptr) return nullptr;
  auto* link = static_cast<CefRefPtr<WebKitBrowser>*>(g_object_get_data(G_OBJECT(view), kBrowserKey));
  // A browser that let go of its view no longer speaks for it.
  return link != nullptr && (*link)->view() == view ? *link : nullptr;
}

void DropLink(gpointer link) { delete static_cast<CefRefPtr<WebKitBrowser>*>(link); }

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  CefRefPtr<WebKitBrowser> browser = BrowserOfView(webkit_download_get_web_view(download));
  if (!browser || !browser->IsAlive()) {
    // No page of ours asked for it (the inspector's own view, a closing
    // browser): nobody could say where it goes.
    webkit_download_cancel(download);
    return;
  }
  auto tracked = std::make_shared<Download>(download, browser);
  {
    std::lock_guard lock(g_downloads_mutex);
    Downloads()[tracked->id()] = tracked;
  }
  tracked->Connect();
}

}  // namespace

void ConnectDownloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(&OnDownloadStarted), nullptr);
}

void LinkViewToBrowser(WebKitWebView* view, WebKitBrowser* browser) {
  // Held until GLib finalizes the view, which the browser's DestroyView
  // lets happen.
  g_object_set_data_full(G_OBJECT(view), kBrowserKey, new CefRefPtr<WebKitBrowser>(browser), &DropLink);
}

void WebKitBrowser::StartDownload(const CefString& url) {
  const std::string target = url.ToString();
  OnView([this, target](WebKitWebView* view) {
    if (!IsAlive() || target.empty()) return;
    // WebKit's context announces it like any other download of this view.
    WebKitDownload* download = webkit_web_view_download_uri(view, target.c_str());
    if (download != nullptr) g_object_unref(download);
  });
}

}  // namespace korvel::webkit
