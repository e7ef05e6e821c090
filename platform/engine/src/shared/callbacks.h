// The callback objects an engine backend hands to handlers. Each turns the
// handler's answer (or the object being dropped unanswered) into one call of
// a receiver, which moves the engine on.
#pragma once

#include <string>

#include "include/cef_auth_callback.h"
#include "include/cef_callback.h"
#include "include/cef_context_menu_handler.h"
#include "include/cef_download_handler.h"
#include "include/cef_jsdialog_handler.h"
#include "include/cef_request_callback.h"
#include "include/cef_request_handler.h"
#include "shared/one_shot.h"

namespace engine {

// Dropped unanswered: refused.
class RequestCallbackImpl : public CefRequestCallback {
 public:
  // The value after the receiver is the answer sent when the object is dropped. The other
  // constructors here follow the same pattern.
  explicit RequestCallbackImpl(OneShot<bool>::Receiver receiver) : answer_(std::move(receiver), false) {}
  void Continue(bool allow) override { answer_.Fire(allow); }
  // The receiver cannot tell this from Continue(false) or from a drop.
  void Cancel() override { answer_.Fire(false); }

 private:
  // The fallback answer is tied to this member's life, so a handler that keeps a reference keeps
  // the request waiting.
  OneShot<bool> answer_;
  IMPLEMENT_REFCOUNTING(RequestCallbackImpl);
};

// Dropped unanswered: declined.
class AuthCallbackImpl : public CefAuthCallback {
 public:
  using Receiver = OneShot<bool, std::string, std::string>::Receiver;
  // The flag tells whether credentials were given; without them both strings are empty.
  explicit AuthCallbackImpl(Receiver receiver) : answer_(std::move(receiver), false, {}, {}) {}
  void Continue(const CefString& username, const CefString& password) override {
    // The credentials reach the receiver as UTF-8 std::string values, independent of the handler's
    // CefString objects. Empty ones still count as an answer, since the flag is true.
    answer_.Fire(true, username.ToString(), password.ToString());
  }
  // Sends the same values as a drop.
  void Cancel() override { answer_.Fire(false, {}, {}); }

 private:
  OneShot<bool, std::string, std::string> answer_;
  IMPLEMENT_REFCOUNTING(AuthCallbackImpl);
};

// Dropped unanswered: cancelled.
class CallbackImpl : public CefCallback {
 public:
  // The one flag means go on when true and cancel when false.
  explicit CallbackImpl(OneShot<bool>::Receiver receiver) : answer_(std::move(receiver), false) {}
  void Continue() override { answer_.Fire(true); }
  void Cancel() override { answer_.Fire(false); }

 private:
  OneShot<bool> answer_;
  IMPLEMENT_REFCOUNTING(CallbackImpl);
};

// Dropped unanswered: no certificate. The receiver gets whether an answer
// came and the certificate.
class SelectClientCertificateCallbackImpl : public CefSelectClientCertificateCallback {
 public:
  using Receiver = OneShot<bool, CefRefPtr<CefX509Certificate>>::Receiver;
  // A drop sends false with a null certificate.
  explicit SelectClientCertificateCallbackImpl(Receiver receiver) : answer_(std::move(receiver), false, nullptr) {}
  // Select(nullptr) sends true with a null certificate: the handler did answer and chose none. The
  // receiver must therefore test the flag and the certificate separately.
  void Select(CefRefPtr<CefX509Certificate> cert) override { answer_.Fire(true, cert); }

 private:
  OneShot<bool, CefRefPtr<CefX509Certificate>> answer_;
  IMPLEMENT_REFCOUNTING(SelectClientCertificateCallbackImpl);
};

// Dropped unanswered: dismissed (command 0).
class RunContextMenuCallbackImpl : public CefRunContextMenuCallback {
 public:
  // 0 is kept for "no command", so a menu entry with the id 0 could not be told from a dismissed
  // menu.
  explicit RunContextMenuCallbackImpl(OneShot<int>::Receiver receiver) : answer_(std::move(receiver), 0) {}
  // The event flags are not passed on; the receiver learns only the command.
  void Continue(int command_id, cef_event_flags_t) override { answer_.Fire(command_id); }
  void Cancel() override { answer_.Fire(0); }

 private:
  OneShot<int> answer_;
  IMPLEMENT_REFCOUNTING(RunContextMenuCallbackImpl);
};

// Dropped unanswered: the download is cancelled.
class BeforeDownloadCallbackImpl : public CefBeforeDownloadCallback {
 public:
  using Receiver = OneShot<bool, std::string, bool>::Receiver;
  // The three values are whether to download, the path and whether to show the dialog.
  explicit BeforeDownloadCallbackImpl(Receiver receiver) : answer_(std::move(receiver), false, {}, false) {}
  void Continue(const CefString& download_path, bool show_dialog) override {
    // An empty path is passed on with the flag still true, so the receiver has to cope with it.
    // There is no Cancel here: a handler refuses by letting go of the callback.
    answer_.Fire(true, download_path.ToString(), show_dialog);
  }

 private:
  OneShot<bool, std::string, bool> answer_;
  IMPLEMENT_REFCOUNTING(BeforeDownloadCallbackImpl);
};

// Dropped unanswered: cancelled.
class JSDialogCallbackImpl : public CefJSDialogCallback {
 public:
  explicit JSDialogCallbackImpl(OneShot<bool>::Receiver receiver) : answer_(std::move(receiver), false) {}
  // The text typed into a prompt is not passed on; the receiver learns only whether the dialog was
  // accepted.
  void Continue(bool success, const CefString&) override { answer_.Fire(success); }

 private:
  OneShot<bool> answer_;
  IMPLEMENT_REFCOUNTING(JSDialogCallbackImpl);
};

}  // namespace engine
