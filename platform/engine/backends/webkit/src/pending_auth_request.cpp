#include "pending_auth_request.h"

#include <utility>

#include "include/cef_task.h"
#include "shared/tasks.h"

namespace korvel::webkit {

std::shared_ptr<PendingAuthRequest> PendingAuthRequest::Keep(WebKitAuthenticationRequest* request) {
  // GObject signals and references of WebKit's objects belong to the UI
  // thread: the last owner may be the IO thread, so the end is posted back.
  // Without a UI thread left (engine shutdown) the holder is not freed
  // rather than touched from the wrong thread.
  return std::shared_ptr<PendingAuthRequest>(new PendingAuthRequest(request), [](PendingAuthRequest* pending) {
    if (CefCurrentlyOn(TID_UI)) {
      delete pending;
      return;
    }
    engine::PostUi([pending] { delete pending; });
  });
}

PendingAuthRequest::PendingAuthRequest(WebKitAuthenticationRequest* request)
    : request_(WEBKIT_AUTHENTICATION_REQUEST(g_object_ref(request))) {
  cancelled_handler_ = g_signal_connect(request_, "cancelled", G_CALLBACK(&PendingAuthRequest::OnCancelled), this);
}

PendingAuthRequest::~PendingAuthRequest() {
  g_signal_handler_disconnect(request_, cancelled_handler_);
  g_object_unref(request_);
}

void PendingAuthRequest::OnCancelled(WebKitAuthenticationRequest*, gpointer self) {
  static_cast<PendingAuthRequest*>(self)->settled_ = true;
}

void PendingAuthRequest::Settle(Answer answer) {
  if (CefCurrentlyOn(TID_UI)) {
    SettleHere(answer);
    return;
  }
  std::shared_ptr<PendingAuthRequest> self = shared_from_this();
  engine::PostUi([self, answer = std::move(answer)] { self->SettleHere(answer); });
}

void PendingAuthRequest::SettleHere(const Answer& answer) {
  if (settled_) return;
  settled_ = true;
  answer(request_);
}

}  // namespace korvel::webkit
