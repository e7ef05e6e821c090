#include "sim/resource_load.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include "korvel/sim/certificate.h"
#include "sim/callbacks.h"
#include "sim/rendezvous.h"
#include "sim/resolve.h"
#include "sim/response_filtering.h"
#include "sim/shared/request_impl.h"
#include "sim/tasks.h"
#include "sim/urls.h"
#include "sim/world.h"

namespace korvel::sim {
namespace {

constexpr int kMaxRedirects = 10;
constexpr int kMaxRestarts = 3;
constexpr size_t kMaxBodyBytes = size_t{64} << 20;
constexpr int kReadChunk = 4096;

struct AuthAnswer {
  bool continued = false;
  std::string user_name;
  std::string password;
};

class ResourceLoad : public std::enable_shared_from_this<ResourceLoad> {
 public:
  ResourceLoad(ResourceLoadParams params, LoadDone done) : params_(std::move(params)), done_(std::move(done)) {
    url_ = params_.url;
    request_ = new RequestImpl(url_, params_.type, params_.transition, World::Get().NextRequestId());
    record_.url = url_;
    record_.resource_type = params_.type;
    record_.is_navigation = params_.is_navigation;
  }

  // IO thread: which hooks the request gets.
  void Start() {
    CheckIoThread();
    CefRefPtr<CefClient> client = params_.browser->client();
    CefRefPtr<CefRequestHandler> handler = client ? client->GetRequestHandler() : nullptr;
    record_.had_request_handler = handler != nullptr;
    if (handler) {
      bool disable_default_handling = false;
      hooks_ = handler->GetResourceRequestHandler(browser(), frame(), request_.get(), params_.is_navigation,
                                                  /*is_download=*/false, OriginOf(params_.frame->url()),
                                                  disable_default_handling);
      record_.disable_default_handling = disable_default_handling;
    }
    record_.had_resource_request_handler = hooks_ != nullptr;
    if (!IsLoadableScheme(SchemeOf(url_))) {
      ExecuteProtocol();
      return;
    }
    BeforeLoad();
  }

 private:
  CefRefPtr<CefBrowser> browser() const { return params_.browser.get(); }
  CefRefPtr<CefFrame> frame() const { return params_.frame.get(); }
  void CheckIoThread() { on_io_thread_ = on_io_thread_ && CefCurrentlyOn(TID_IO); }

  // Runs `step` on the IO thread with this load kept alive.
  void OnIo(std::function<void(ResourceLoad&)> step) {
    std::shared_ptr<ResourceLoad> self = shared_from_this();
    if (!PostIo([self, step] { step(*self); })) Finish(Failed(ERR_ABORTED));
  }

  void ExecuteProtocol() {
    bool allow_os_execution = false;
    if (hooks_) {
      CheckIoThread();
      hooks_->OnProtocolExecution(browser(), frame(), request_.get(), allow_os_execution);
    }
    if (allow_os_execution) World::Get().AddUrlHandedToOs(url_);
    Fail(ERR_UNKNOWN_URL_SCHEME);
  }

  void BeforeLoad() {
    if (!hooks_) {
      AfterBeforeLoad(true);
      return;
    }
    std::shared_ptr<ResourceLoad> self = shared_from_this();
    auto meeting = Rendezvous<bool>::Make(
        [self](bool allow) { self->OnIo([allow](ResourceLoad& load) { load.AfterBeforeLoad(allow); }); });
    CefRefPtr<CefRequestCallback> callback =
        new RequestCallbackImpl([meeting](bool allow) { meeting->Answer(allow); });
    CheckIoThread();
    const cef_return_value_t answer = hooks_->OnBeforeResourceLoad(browser(), frame(), request_.get(), callback);
    record_.before_load = answer;
    if (answer == RV_CONTINUE_ASYNC) {
      meeting->Returned(/*waits=*/true, false);
      return;
    }
    meeting->Abandon();
    AfterBeforeLoad(answer == RV_CONTINUE);
  }

  void AfterBeforeLoad(bool allow) {
    if (!allow || !StillWanted()) {
      Fail(ERR_ABORTED);
      return;
    }
    url_ = NormalizeUrl(request_->GetURL().ToString());
    if (hooks_) {
      CheckIoThread();
      resource_handler_ = hooks_->GetResourceHandler(browser(), frame(), request_.get());
    }
    if (resource_handler_) {
      record_.served_by_resource_handler = true;
      OpenHandler();
      return;
    }
    if (record_.disable_default_handling) {
      Fail(ERR_ABORTED);
      return;
    }
    entry_ = ResolveUrl(url_);
    switch (entry_.kind) {
      case SiteEntry::Kind::kPage:
        Respond(entry_.body, entry_.mime_type, entry_.status);
        return;
      case SiteEntry::Kind::kNetError:
        Fail(entry_.error, entry_.error_text);
        return;
      case SiteEntry::Kind::kCertificateError: {
        std::shared_ptr<ResourceLoad> self = shared_from_this();
        if (!PostUi([self] { self->AskCertificate(); })) Fail(ERR_ABORTED);
        return;
      }
      case SiteEntry::Kind::kAuthChallenge:
        AskCredentials();
        return;
      case SiteEntry::Kind::kDownload:
        if (!params_.is_navigation) {
          Respond(entry_.body, entry_.mime_type, 200);
          return;
        }
        LoadResult result;
        result.kind = LoadResult::Kind::kDownload;
        result.url = url_;
        result.body = entry_.body;
        result.mime_type = entry_.mime_type;
        result.suggested_name = entry_.suggested_name;
        Finish(std::move(result));
        return;
    }
  }

  // UI thread: the request handler decides about the invalid certificate.
  void AskCertificate() {
    const cef_errorcode_t error = entry_.error;
    CefRefPtr<CefClient> client = params_.browser->client();
    CefRefPtr<CefRequestHandler> handler = client ? client->GetRequestHandler() : nullptr;
    if (!params_.browser->IsAlive() || !handler) {
      OnIo([error](ResourceLoad& load) { load.Fail(error); });
      return;
    }
    std::shared_ptr<ResourceLoad> self = shared_from_this();
    auto meeting = Rendezvous<bool>::Make([self, error](bool allow) {
      self->OnIo([allow, error](ResourceLoad& load) {
        if (allow) {
          load.Respond(load.entry_.body, load.entry_.mime_type, load.entry_.status);
        } else {
          load.Fail(error);
        }
      });
    });
    CefRefPtr<CefRequestCallback> callback =
        new RequestCallbackImpl([meeting](bool allow) { meeting->Answer(allow); });
    const bool waits = handler->OnCertificateError(browser(), error, url_,
                                                   MakeSSLInfo(entry_.cert_status, entry_.certificate), callback);
    callback = nullptr;
    meeting->Returned(waits, false);
  }

  // IO thread: the request handler answers the authentication challenge.
  void AskCredentials() {
    CefRefPtr<CefClient> client = params_.browser->client();
    CefRefPtr<CefRequestHandler> handler = client ? client->GetRequestHandler() : nullptr;
    if (!handler) {
      Fail(ERR_ACCESS_DENIED);
      return;
    }
    std::shared_ptr<ResourceLoad> self = shared_from_this();
    auto meeting = Rendezvous<AuthAnswer>::Make([self](AuthAnswer answer) {
      self->OnIo([answer](ResourceLoad& load) {
        if (answer.continued) {
          load.Respond(load.entry_.body, load.entry_.mime_type, load.entry_.status);
        } else {
          load.Fail(ERR_ACCESS_DENIED);
        }
      });
    });
    CefRefPtr<CefAuthCallback> callback =
        new AuthCallbackImpl([meeting](bool continued, std::string user, std::string password) {
          meeting->Answer({continued, std::move(user), std::move(password)});
        });
    const AuthRequirement& auth = entry_.auth;
    const bool waits = handler->GetAuthCredentials(browser(), OriginOf(url_), auth.is_proxy, HostOf(url_),
                                                   PortOf(url_), auth.realm, auth.scheme, callback);
    callback = nullptr;
    meeting->Returned(waits, AuthAnswer{});
  }

  // The resource handler serves the request: Open (or ProcessRequest), then
  // the headers and the body.
  void OpenHandler() {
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

  void ReadHeaders() {
    response_ = new ResponseImpl();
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

  void ReadBody() {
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

  void Redirect(const std::string& target) {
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

  void Respond(std::string body, std::string mime_type, int status) {
    if (!StillWanted()) {
      Fail(ERR_ABORTED);
      return;
    }
    if (!response_) response_ = new ResponseImpl();
    response_->SetStatus(status);
    response_->SetMimeType(mime_type);
    response_->SetURL(url_);
    if (hooks_) {
      CheckIoThread();
      if (hooks_->OnResourceResponse(browser(), frame(), request_.get(), response_.get()) &&
          ++restarts_ <= kMaxRestarts) {
        response_ = nullptr;
        resource_handler_ = nullptr;
        BeforeLoad();
        return;
      }
      CheckIoThread();
      if (CefRefPtr<CefResponseFilter> filter =
              hooks_->GetResourceResponseFilter(browser(), frame(), request_.get(), response_.get())) {
        std::optional<std::string> filtered = FilterBody(filter, body);
        if (!filtered) {
          Fail(ERR_FAILED);
          return;
        }
        record_.response_filtered = true;
        body = std::move(*filtered);
      }
    }
    Complete(UR_SUCCESS, static_cast<int64>(body.size()));
    LoadResult result;
    result.kind = LoadResult::Kind::kDocument;
    result.url = url_;
    result.body = std::move(body);
    result.mime_type = std::move(mime_type);
    result.status = status;
    Finish(std::move(result));
  }

  LoadResult Failed(cef_errorcode_t error, std::string text = {}) const {
    LoadResult result;
    result.kind = LoadResult::Kind::kFailed;
    result.url = url_;
    result.error = error;
    result.error_text = text.empty() ? NetErrorText(error) : std::move(text);
    return result;
  }

  void Fail(cef_errorcode_t error, std::string text = {}) {
    if (!response_) response_ = new ResponseImpl();
    response_->SetError(error);
    response_->SetURL(url_);
    Complete(error == ERR_ABORTED ? UR_CANCELED : UR_FAILED, 0);
    Finish(Failed(error, std::move(text)));
  }

  void Complete(cef_urlrequest_status_t status, int64 received) {
    record_.status = status;
    if (!hooks_) return;
    CheckIoThread();
    hooks_->OnResourceLoadComplete(browser(), frame(), request_.get(), response_.get(), status, received);
  }

  bool StillWanted() const { return !params_.still_wanted || params_.still_wanted(); }

  void Finish(LoadResult result) {
    if (finished_.exchange(true)) return;
    request_->SetReadOnly(true);
    record_.url = url_;
    record_.error = result.error;
    record_.on_io_thread = on_io_thread_;
    const ResourceRequestRecord record = record_;
    params_.browser->EditRecord([&record](BrowserRecord& browser_record) {
      browser_record.resource_requests.push_back(record);
    });
    // Everything the hooks handed over goes before the caller moves on.
    hooks_ = nullptr;
    resource_handler_ = nullptr;
    LoadDone done = std::move(done_);
    done_ = nullptr;
    if (done) done(std::move(result), record);
  }

  ResourceLoadParams params_;
  LoadDone done_;
  std::string url_;
  CefRefPtr<RequestImpl> request_;
  CefRefPtr<ResponseImpl> response_;
  CefRefPtr<CefResourceRequestHandler> hooks_;
  CefRefPtr<CefResourceHandler> resource_handler_;
  SiteEntry entry_;
  std::string body_;
  int redirects_ = 0;
  int restarts_ = 0;
  bool on_io_thread_ = true;
  std::atomic<bool> finished_{false};
  ResourceRequestRecord record_;
};

}  // namespace

bool StartResourceLoad(ResourceLoadParams params, LoadDone done) {
  auto load = std::make_shared<ResourceLoad>(std::move(params), std::move(done));
  return PostIo([load] { load->Start(); });
}

}  // namespace korvel::sim
