// A resource handler serving a request; a redirect it answers starts the
// request over.
#include "sim/resource_load_steps.h"
#include "sim/urls.h"
#include "shared/resource_handler_run.h"

namespace korvel::sim {
namespace {

// The counter is raised before it is compared, so ten redirects are followed and the eleventh
// fails.
constexpr int kMaxRedirects = 10;

}  // namespace

// Both callbacks hold a shared pointer to this load, which keeps it alive until the handler has
// answered. The outcomes are tested in order: a stop or an error wins over a redirect, and only a
// plain answer reaches Respond.
void ResourceLoad::OpenHandler() {
  std::shared_ptr<ResourceLoad> self = shared_from_this();
  engine::RunResourceHandler(
      resource_handler_, request_.get(), [self] { self->CheckIoThread(); },
      [self](engine::HandlerServed served) {
        if (served.response) self->response_ = served.response;
        if (served.stopped) {
          self->Finish(self->Failed(ERR_ABORTED));
        } else if (served.error != ERR_NONE) {
          self->Fail(served.error);
        } else if (!served.redirect.empty()) {
          self->Redirect(served.redirect);
        } else {
          const int status = self->response_->GetStatus() == 0 ? 200 : self->response_->GetStatus();
          std::string mime_type = self->response_->GetMimeType().ToString();
          if (mime_type.empty()) mime_type = "text/html";
          self->Respond(std::move(served.body), std::move(mime_type), status);
        }
      });
}

void ResourceLoad::Redirect(const std::string& target) {
  if (++redirects_ > kMaxRedirects) {
    Fail(ERR_TOO_MANY_REDIRECTS);
    return;
  }
  // A relative target resolves against the current URL, so this must precede the change of url_.
  // The hook may rewrite new_url, which is why it is normalised only afterwards.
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
