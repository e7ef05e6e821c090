// A resource handler serving a request: Open (or ProcessRequest), the
// response headers (a redirect starts the request over), then the body.
#include <algorithm>

#include "sim/callbacks.h"
#include "sim/rendezvous.h"
#include "sim/resource_load_steps.h"
#include "sim/urls.h"

namespace korvel::sim {
namespace {

constexpr int kMaxRedirects = 10;
constexpr size_t kMaxBodyBytes = size_t{64} << 20;
constexpr int kReadChunk = 4096;

}  // namespace

void ResourceLoad::OpenHandler() {
  std::shared_ptr<ResourceLoad> self = shared_from_this();
  auto resume = [self](bool go_on) {
    self->OnIo([go_on](ResourceLoad& load) {
      if (go_on) {
        load.ReadHeaders();
      } else {
        load.Fail(ERR_ABORTED);
      }
    });
  };
  auto opened_meeting = Rendezvous<bool>::Make(resume);
  CefRefPtr<CefCallback> open_callback = new CallbackImpl([opened_meeting](bool go_on) {
    opened_meeting->Answer(go_on);
  });
  bool handle_request = false;
  CheckIoThread();
  const bool opened = resource_handler_->Open(request_.get(), handle_request, open_callback);
  open_callback = nullptr;
  if (opened && handle_request) {
    opened_meeting->Abandon();
    ReadHeaders();
    return;
  }
  if (opened) {
    opened_meeting->Returned(/*waits=*/true, false);
    return;
  }
  opened_meeting->Abandon();
  if (handle_request) {
    Fail(ERR_ABORTED);
    return;
  }
  auto processed_meeting = Rendezvous<bool>::Make(resume);
  CefRefPtr<CefCallback> process_callback = new CallbackImpl([processed_meeting](bool go_on) {
    processed_meeting->Answer(go_on);
  });
  const bool processing = resource_handler_->ProcessRequest(request_.get(), process_callback);
  process_callback = nullptr;
  processed_meeting->Returned(processing, false);
}

void ResourceLoad::ReadHeaders() {
  response_ = new engine::ResponseImpl();
  int64 length = -1;
  CefString redirect;
  CheckIoThread();
  resource_handler_->GetResponseHeaders(response_.get(), length, redirect);
  if (!redirect.empty()) {
    Redirect(redirect.ToString());
    return;
  }
  body_.clear();
  ReadBody();
}

void ResourceLoad::ReadBody() {
  for (;;) {
    char buffer[kReadChunk];
    int bytes_read = 0;
    std::shared_ptr<ResourceLoad> self = shared_from_this();
    auto meeting = Rendezvous<bool>::Make([self](bool go_on) {
      self->OnIo([go_on](ResourceLoad& load) {
        if (go_on) {
          load.ReadBody();
        } else {
          load.Fail(ERR_ABORTED);
        }
      });
    });
    CefRefPtr<CefCallback> callback = new CallbackImpl([meeting](bool go_on) { meeting->Answer(go_on); });
    CheckIoThread();
    const bool more = resource_handler_->ReadResponse(buffer, kReadChunk, bytes_read, callback);
    callback = nullptr;
    if (more && bytes_read <= 0) {
      meeting->Returned(/*waits=*/true, false);
      return;
    }
    meeting->Abandon();
    if (!more) break;
    body_.append(buffer, static_cast<size_t>(std::min(bytes_read, kReadChunk)));
    if (body_.size() > kMaxBodyBytes) {
      Fail(ERR_FILE_TOO_BIG);
      return;
    }
  }
  const int status = response_->GetStatus() == 0 ? 200 : response_->GetStatus();
  std::string mime_type = response_->GetMimeType().ToString();
  if (mime_type.empty()) mime_type = "text/html";
  Respond(std::move(body_), std::move(mime_type), status);
}

void ResourceLoad::Redirect(const std::string& target) {
  if (++redirects_ > kMaxRedirects) {
    Fail(ERR_TOO_MANY_REDIRECTS);
    return;
  }
  CefString new_url(ResolveReference(url_, target));
  if (hooks_) {
    CheckIoThread();
    hooks_->OnResourceRedirect(browser(), frame(), request_.get(), response_.get(), new_url);
  }
  request_->SetURL(new_url);
  url_ = NormalizeUrl(new_url.ToString());
  resource_handler_ = nullptr;
  BeforeLoad();
}

}  // namespace korvel::sim
