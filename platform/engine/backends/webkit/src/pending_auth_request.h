// A WebKit authentication request kept for an answer that comes later, from
// any thread. WebKit may cancel the request meanwhile (the load stopped, the
// view went away); an answer after that is dropped, never delivered.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>

namespace korvel::webkit {

class PendingAuthRequest : public std::enable_shared_from_this<PendingAuthRequest> {
 public:
  using Answer = std::function<void(WebKitAuthenticationRequest*)>;

  // Holds a reference on `request` until the holder goes. UI thread. The
  // holder is always let go on the UI thread, whichever thread drops it last.
  static std::shared_ptr<PendingAuthRequest> Keep(WebKitAuthenticationRequest* request);
  ~PendingAuthRequest();
  PendingAuthRequest(const PendingAuthRequest&) = delete;
  PendingAuthRequest& operator=(const PendingAuthRequest&) = delete;

  // Runs `answer` with the request on the UI thread (at once when called
  // there) unless WebKit cancelled the request or it was settled before.
  // Any thread.
  void Settle(Answer answer);

 private:
  explicit PendingAuthRequest(WebKitAuthenticationRequest* request);
  void SettleHere(const Answer& answer);
  static void OnCancelled(WebKitAuthenticationRequest* request, gpointer self);

  // UI thread only.
  WebKitAuthenticationRequest* request_;
  gulong cancelled_handler_ = 0;
  bool settled_ = false;
};

}  // namespace korvel::webkit
