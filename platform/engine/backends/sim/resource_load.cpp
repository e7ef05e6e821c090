/*
 * Carries one resource load from the client's first hook to the final result. StartResourceLoad
 * posts Start to the IO thread. From there control passes through BeforeLoad and AfterBeforeLoad
 * to Respond or Fail, which report through Complete and end in Finish. A question the client may
 * answer later goes through a Rendezvous, whose answer returns to the IO thread by OnIo. Pending
 * steps hold a shared pointer to the load, and Finish lets only the first result through.
 */
#include "sim/resource_load.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "korvel/sim/certificate.h"
#include "sim/callbacks.h"
#include "sim/rendezvous.h"
#include "sim/resolve.h"
#include "sim/resource_load_steps.h"
#include "sim/response_filtering.h"
#include "shared/tasks.h"
#include "sim/urls.h"

namespace korvel::sim {
namespace {

// Limits how often OnResourceResponse can send a load round again. With the count starting at 0,
// three restarts are granted, and a fourth request is ignored so the response goes through.
constexpr int kMaxRestarts = 3;

// A default-made answer refuses, which makes it the fallback when the handler declines to answer.
struct AuthAnswer {
  bool continued = false;
  std::string user_name;
  std::string password;
};

}  // namespace

void ResourceLoad::Start() {
  CheckIoThread();
  CefRefPtr<CefClient> client = params_.browser->client();
  CefRefPtr<CefRequestHandler> handler = client ? client->GetRequestHandler() : nullptr;
  record_.had_request_handler = handler != nullptr;
  if (handler) {
    bool disable_default_handling = false;
    // The hooks are chosen once per load. They may be null, and each later step then skips its
    // callbacks. The handler can also turn off default handling here, which AfterBeforeLoad acts
    // on.
    hooks_ = handler->GetResourceRequestHandler(browser(), frame(), request_.get(), params_.is_navigation,
                                                /*is_download=*/false, OriginOf(params_.frame->url()),
                                                disable_default_handling);
    record_.disable_default_handling = disable_default_handling;
  }
  record_.had_resource_request_handler = hooks_ != nullptr;
  // The engine can't load such a scheme itself, so the only question left is whether the OS may
  // have the URL.
  if (!IsLoadableScheme(SchemeOf(url_))) {
    ExecuteProtocol();
    return;
  }
  BeforeLoad();
}

void ResourceLoad::OnIo(std::function<void(ResourceLoad&)> step) {
  std::shared_ptr<ResourceLoad> self = shared_from_this();
  // The captured pointer keeps the load alive until the step has run. If the post fails, Finish is
  // called directly and not Fail, because Fail would call the hooks, which belong on the IO
  // thread.
  if (!engine::PostIo([self, step] { step(*self); })) Finish(Failed(ERR_ABORTED));
}

void ResourceLoad::ExecuteProtocol() {
  bool allow_os_execution = false;
  if (hooks_) {
    CheckIoThread();
    hooks_->OnProtocolExecution(browser(), frame(), request_.get(), allow_os_execution);
  }
  if (allow_os_execution) World::Get().AddUrlHandedToOs(url_);
  // The load fails even when the OS was given the URL, since there is no body for the page either
  // way.
  Fail(ERR_UNKNOWN_URL_SCHEME);
}

void ResourceLoad::BeforeLoad() {
  if (!hooks_) {
    AfterBeforeLoad(true);
    return;
  }
  std::shared_ptr<ResourceLoad> self = shared_from_this();
  // The client may answer from another thread, so the answer only posts the next step to the IO
  // thread.
  auto meeting = Rendezvous<bool>::Make(
      [self](bool allow) { self->OnIo([allow](ResourceLoad& load) { load.AfterBeforeLoad(allow); }); });
  CefRefPtr<CefRequestCallback> callback =
      new RequestCallbackImpl([meeting](bool allow) { meeting->Answer(allow); });
  CheckIoThread();
  const cef_return_value_t answer = hooks_->OnBeforeResourceLoad(browser(), frame(), request_.get(), callback);
  record_.before_load = answer;
  // Only this value leaves the decision to the callback.
  if (answer == RV_CONTINUE_ASYNC) {
    meeting->Returned(/*waits=*/true, false);
    return;
  }
  // The return value has decided, so the callback is disarmed first. A client that calls it as
  // well would otherwise start AfterBeforeLoad a second time.
  meeting->Abandon();
  AfterBeforeLoad(answer == RV_CONTINUE);
}

void ResourceLoad::AfterBeforeLoad(bool allow) {
  if (!allow || !StillWanted()) {
    Fail(ERR_ABORTED);
    return;
  }
  // Read again because OnBeforeResourceLoad could change the request's URL. The handler lookup and
  // ResolveUrl below must see the new one.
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
  // Comes after the resource handler has had its chance: turning off default handling stops only
  // the engine's own answer.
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
      // OnCertificateError belongs on the UI thread, so the load hops there and returns by OnIo.
      // Credentials are asked for on the IO thread, so AskCredentials is called directly.
      if (!engine::PostUi([self] { self->AskCertificate(); })) Fail(ERR_ABORTED);
      return;
    }
    case SiteEntry::Kind::kAuthChallenge:
      AskCredentials();
      return;
    case SiteEntry::Kind::kDownload:
      // Only a navigation turns into a download. For a subresource the bytes are served as an
      // ordinary body with status 200.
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

void ResourceLoad::AskCertificate() {
  const cef_errorcode_t error = entry_.error;
  CefRefPtr<CefClient> client = params_.browser->client();
  CefRefPtr<CefRequestHandler> handler = client ? client->GetRequestHandler() : nullptr;
  // With nobody to ask, the certificate's own error stands. It goes through OnIo because this runs
  // on the UI thread and Fail may call the hooks.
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

void ResourceLoad::AskCredentials() {
  CefRefPtr<CefClient> client = params_.browser->client();
  CefRefPtr<CefRequestHandler> handler = client ? client->GetRequestHandler() : nullptr;
  // Without a request handler there is nobody to supply credentials, so the challenge fails at
  // once.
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

// Delivers a body: fills in the response, lets the hooks restart the load or filter the body, then
// completes and finishes.
void ResourceLoad::Respond(std::string body, std::string mime_type, int status) {
  if (!StillWanted()) {
    Fail(ERR_ABORTED);
    return;
  }
  if (!response_) response_ = new engine::ResponseImpl();
  response_->SetStatus(status);
  response_->SetMimeType(mime_type);
  response_->SetURL(url_);
  if (hooks_) {
    CheckIoThread();
    // The counter moves only when the hook asks for a restart, because && stops at a false result.
    if (hooks_->OnResourceResponse(browser(), frame(), request_.get(), response_.get()) &&
        ++restarts_ <= kMaxRestarts) {
      // Both are cleared so that the next round builds a new response and looks for a resource
      // handler again. Going back to BeforeLoad also asks OnBeforeResourceLoad again.
      response_ = nullptr;
      resource_handler_ = nullptr;
      BeforeLoad();
      return;
    }
    CheckIoThread();
    if (CefRefPtr<CefResponseFilter> filter =
            hooks_->GetResourceResponseFilter(browser(), frame(), request_.get(), response_.get())) {
      std::optional<std::string> filtered = FilterBody(filter, body);
      // An empty optional means the filter failed. That is not the same as a filter that produced
      // an empty body, which is delivered.
      if (!filtered) {
        Fail(ERR_FAILED);
        return;
      }
      record_.response_filtered = true;
      body = std::move(*filtered);
    }
  }
  // Must come before the body is moved into the result. The size is taken after filtering, so 10
  // bytes filtered down to 4 are reported as 4.
  Complete(UR_SUCCESS, static_cast<int64>(body.size()));
  LoadResult result;
  result.kind = LoadResult::Kind::kDocument;
  result.url = url_;
  result.body = std::move(body);
  result.mime_type = std::move(mime_type);
  result.status = status;
  Finish(std::move(result));
}

// Only builds the result. It calls no hook and doesn't end the load, which is why OnIo can use it
// on any thread.
LoadResult ResourceLoad::Failed(cef_errorcode_t error, std::string text) const {
  LoadResult result;
  result.kind = LoadResult::Kind::kFailed;
  result.url = url_;
  result.error = error;
  result.error_text = text.empty() ? NetErrorText(error) : std::move(text);
  return result;
}

void ResourceLoad::Fail(cef_errorcode_t error, std::string text) {
  // A load can fail before any response exists, but Complete passes one to the hooks, so it is
  // made here.
  if (!response_) response_ = new engine::ResponseImpl();
  response_->SetError(error);
  response_->SetURL(url_);
  // An aborted load is reported to the hooks as cancelled, every other error as failed.
  Complete(error == ERR_ABORTED ? UR_CANCELED : UR_FAILED, 0);
  Finish(Failed(error, std::move(text)));
}

void ResourceLoad::Complete(cef_urlrequest_status_t status, int64 received) {
  // Recorded before the hooks are checked, so the record has the status without them too.
  record_.status = status;
  if (!hooks_) return;
  CheckIoThread();
  hooks_->OnResourceLoadComplete(browser(), frame(), request_.get(), response_.get(), status, received);
}

void ResourceLoad::Finish(LoadResult result) {
  // The exchange is atomic, so if two threads or two paths try to finish the load, the first wins
  // and `done_` runs at most once.
  if (finished_.exchange(true)) return;
  // A client may have kept the request, and it must not change once the load is over.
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
  // Moved out before the call, so the load no longer holds the caller's function, or what it
  // captured, while that runs.
  LoadDone done = std::move(done_);
  done_ = nullptr;
  if (done) done(std::move(result), record);
}

// Returns false if the IO thread wouldn't take the task. `done` is then never called, so the
// caller must settle its own state.
bool StartResourceLoad(ResourceLoadParams params, LoadDone done) {
  auto load = std::make_shared<ResourceLoad>(std::move(params), std::move(done));
  return engine::PostIo([load] { load->Start(); });
}

}  // namespace korvel::sim
