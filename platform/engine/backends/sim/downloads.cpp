// A download, each step from the loop: OnBeforeDownload; once continued, the
// save dialog (headless: the suggested name in the downloads directory),
// then OnDownloadUpdated at the start, half way and on completion, with the
// file written before the last update.
#include "sim/downloads.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <tuple>
#include <utility>

#include "include/cef_download_handler.h"
#include "shared/download_item.h"
#include "sim/callbacks.h"
#include "sim/rendezvous.h"
#include "shared/tasks.h"
#include "sim/urls.h"
#include "sim/world.h"
#include "win32/paths.h"

namespace korvel::sim {
namespace {

// Runs a simulated download as a chain of tasks posted to the UI loop. StartDownloadFlow fills a
// Download and posts Begin, the handler's answer posts Proceed, and Update then reposts itself
// until the last step or a cancel. The tasks and callbacks share ownership of the Download, which
// keeps it alive between steps. Each change goes through Publish, which copies one snapshot to
// both the browser's record and the ticket.
struct Download;

class DownloadItemCallbackImpl : public CefDownloadItemCallback {
 public:
  explicit DownloadItemCallbackImpl(std::shared_ptr<Download> download) : download_(std::move(download)) {}
  void Cancel() override;
  void Pause() override {}
  void Resume() override {}

 private:
  std::shared_ptr<Download> download_;
  IMPLEMENT_REFCOUNTING(DownloadItemCallbackImpl);
};

// Must be owned by a shared_ptr, since Begin, Update and Notify call shared_from_this. Apart from
// cancel_requested, the fields change only in the steps run from the loop once Begin has been
// posted.
struct Download : std::enable_shared_from_this<Download> {
  CefRefPtr<SimBrowser> browser;
  DownloadSource source;
  Ticket<DownloadRecord> ticket;
  engine::DownloadState state;
  // Atomic because the handler's callback sets it directly, without posting to the loop. Update
  // reads it at the start of the next step.
  std::atomic<bool> cancel_requested{false};

  CefRefPtr<CefDownloadHandler> Handler() {
    // Looked up afresh for each event. A browser without a client counts as having no handler.
    CefRefPtr<CefClient> client = browser->client();
    return client ? client->GetDownloadHandler() : nullptr;
  }

  int updates = 0;
  bool continued = false;
  bool dialog_shown = false;

  DownloadRecord Snapshot() const {
    return {state.id,     state.url,          state.suggested_name, continued, dialog_shown, state.full_path,
            updates, state.complete, state.canceled};
  }

  // Mirrors the download into the browser's record and the ticket.
  void Publish(bool finished) {
    const DownloadRecord snapshot = Snapshot();
    browser->EditRecord([&snapshot](BrowserRecord& record) {
      // Only an entry with the same id is overwritten, so a download that Begin has not yet added
      // to the record would be skipped here without notice.
      for (DownloadRecord& download : record.downloads) {
        if (download.id == snapshot.id) download = snapshot;
      }
    });
    ticket.Update([&snapshot](DownloadRecord& value) { value = snapshot; }, finished);
  }

  void Begin() {
    const DownloadRecord snapshot = Snapshot();
    // The entry must be added before Publish, which replaces entries but never adds one.
    browser->EditRecord([&snapshot](BrowserRecord& record) { record.downloads.push_back(snapshot); });
    Publish(false);
    CefRefPtr<CefDownloadHandler> handler = Handler();
    if (!handler || !browser->IsAlive()) {
      Cancel();
      return;
    }
    std::shared_ptr<Download> self = shared_from_this();
    using Answer = std::tuple<bool, std::string, bool>;
    auto meeting = Rendezvous<Answer>::Make([self](Answer answer) {
      // Posting the answer keeps Proceed out of the handler's own call to the callback and puts it
      // on the UI loop.
      engine::PostUi([self, answer] { self->Proceed(std::get<0>(answer), std::get<1>(answer), std::get<2>(answer)); });
    });
    CefRefPtr<CefBeforeDownloadCallback> callback =
        new BeforeDownloadCallbackImpl([meeting](bool go_on, std::string path, bool show_dialog) {
          meeting->Answer({go_on, std::move(path), show_dialog});
        });
    handler->OnBeforeDownload(browser.get(), new engine::DownloadItemImpl(state), state.suggested_name, callback);
    // Drops this method's reference before Returned, so that from here on only references the
    // handler kept hold the callback. The fallback answer has go_on false, which Proceed turns
    // into a cancel.
    callback = nullptr;
    meeting->Returned(/*waits=*/true, Answer{false, {}, false});
  }

  void Proceed(bool go_on, const std::string& path, bool show_dialog) {
    continued = go_on;
    // A refused download never counts as having shown the dialog, even if the answer asked for
    // one.
    dialog_shown = go_on && show_dialog;
    if (!go_on || !browser->IsAlive()) {
      Cancel();
      return;
    }
    state.full_path = ChoosePath(path, show_dialog);
    Publish(false);
    Update(0);
  }

  // The save dialog without a screen accepts the name it is offered in the
  // downloads directory; without a dialog a relative path is taken there too.
  std::string ChoosePath(const std::string& path, bool show_dialog) {
    std::string name = path.empty() ? state.suggested_name : path;
    const std::optional<std::string> absolute = win32::ToPosixPath(win32::Utf8ToWide(name));
    const bool is_absolute = absolute && !absolute->empty() && absolute->front() == '/';
    std::filesystem::path directory = win32::ToPosixPath(win32::Utf8ToWide(World::Get().DownloadsDirectory()))
                                          .value_or(World::Get().DownloadsDirectory());
    std::filesystem::path target;
    // With a dialog, or for a path that is not absolute, only the last path component is kept:
    // "sub/a.bin" becomes a.bin in the downloads directory. A path ending in a slash has no last
    // component and falls back to the suggested name. Without a dialog an absolute path is used
    // unchanged.
    if (show_dialog || !is_absolute) {
      const std::filesystem::path file_name = std::filesystem::path(absolute.value_or(name)).filename();
      target = directory / (file_name.empty() ? std::filesystem::path(state.suggested_name) : file_name);
    } else {
      target = *absolute;
    }
    return target.string();
  }

  // Update `step` of three: started, half way, complete.
  void Update(int step) {
    // Checked before anything else, so a cancel asked for during the half-way update stops step 2
    // before the file is written.
    if (cancel_requested.load()) {
      Cancel();
      return;
    }
    // Integer division rounds down: a total of 5 bytes is reported as 0, 2 and 5.
    state.received = step == 0 ? 0 : step == 1 ? state.total / 2 : state.total;
    // The write comes before complete is set, because Cancel does nothing on a completed download
    // and a failed write could then not be reported as canceled.
    if (step == 2 && !WriteFile()) {
      Cancel();
      return;
    }
    state.in_progress = step < 2;
    state.complete = step == 2;
    Notify(state.complete);
    if (step < 2) {
      std::shared_ptr<Download> self = shared_from_this();
      engine::PostUi([self, step] { self->Update(step + 1); });
    }
  }

  bool WriteFile() {
    const std::optional<std::string> path = win32::ToPosixPath(win32::Utf8ToWide(state.full_path));
    if (!path) return false;
    std::error_code error;
    // The error is not checked here. If the directory is missing afterwards, opening the file
    // fails and the stream tests false below.
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path(), error);
    std::ofstream file(*path, std::ios::binary | std::ios::trunc);
    file.write(source.bytes.data(), static_cast<std::streamsize>(source.bytes.size()));
    return static_cast<bool>(file);
  }

  void Cancel() {
    // Makes a repeated cancel harmless: the ticket is finished and the handler told only once.
    if (state.canceled || state.complete) return;
    state.in_progress = false;
    state.canceled = true;
    Notify(true);
  }

  void Notify(bool finished) {
    // Counted and published before the handler runs, so a record read inside OnDownloadUpdated
    // already includes this update. A full run ends at 3.
    ++updates;
    Publish(finished);
    CefRefPtr<CefDownloadHandler> handler = Handler();
    if (!handler || !browser->IsAlive()) return;
    CefRefPtr<CefDownloadItemCallback> callback = new DownloadItemCallbackImpl(shared_from_this());
    handler->OnDownloadUpdated(browser.get(), new engine::DownloadItemImpl(state), callback);
  }
};

// Only raises the flag. After the last update no further step reads it, so a late cancel has no
// effect.
void DownloadItemCallbackImpl::Cancel() { download_->cancel_requested = true; }

}  // namespace

void StartDownloadFlow(CefRefPtr<SimBrowser> browser, DownloadSource source, Ticket<DownloadRecord> ticket) {
  if (!browser) {
    ticket.Finish();
    return;
  }
  auto download = std::make_shared<Download>();
  download->browser = browser;
  download->ticket = ticket;
  download->state.id = World::Get().NextDownloadId();
  download->state.url = source.url;
  download->state.suggested_name =
      source.suggested_name.empty() ? SuggestedNameFromUrl(source.url) : source.suggested_name;
  download->state.original_url = source.url;
  download->state.content_disposition = "attachment; filename=\"" + download->state.suggested_name + "\"";
  download->state.mime_type = source.mime_type;
  download->state.total = static_cast<std::int64_t>(source.bytes.size());
  // Moved last, because the state fields above are still read from source.
  download->source = std::move(source);
  // If the task cannot be posted, no step will ever finish the ticket, so it is finished here.
  if (!engine::PostUi([download] { download->Begin(); })) ticket.Finish();
}

std::string SuggestedNameFromUrl(const std::string& url) {
  std::string path = url.substr(0, url.find_first_of("?#"));
  const size_t slash = path.rfind('/');
  std::string name = PercentDecode(slash == std::string::npos ? path : path.substr(slash + 1));
  return name.empty() ? "download" : name;
}

}  // namespace korvel::sim
