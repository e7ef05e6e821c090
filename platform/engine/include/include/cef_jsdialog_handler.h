// Script dialogs (alert, confirm, prompt, leave-page) a page shows.
#pragma once

#include "include/cef_base.h"
#include "include/cef_browser.h"

// Lets an embedder that shows its own dialog report the answer.
class CefJSDialogCallback : public virtual CefBaseRefCounted {
 public:
  // Called by the embedder: `success` for OK, `user_input` for a prompt.
  virtual void Continue(bool success, const CefString& user_input) = 0;
};

class CefJSDialogHandler : public virtual CefBaseRefCounted {
 public:
  using JSDialogType = cef_jsdialog_type_t;

  // Called on the UI thread when a page shows a dialog: true when the
  // embedder shows it and answers `callback`; false with `suppress_message`
  // set drops it; false alone lets the engine show its own dialog.
  virtual bool OnJSDialog(CefRefPtr<CefBrowser> /*browser*/, const CefString& /*origin_url*/,
                          JSDialogType /*dialog_type*/, const CefString& /*message_text*/,
                          const CefString& /*default_prompt_text*/, CefRefPtr<CefJSDialogCallback> /*callback*/,
                          bool& /*suppress_message*/) {
    return false;
  }
  // Called on the UI thread when a page asks before it is left; true when the
  // embedder answers `callback`.
  virtual bool OnBeforeUnloadDialog(CefRefPtr<CefBrowser> /*browser*/, const CefString& /*message_text*/,
                                    bool /*is_reload*/, CefRefPtr<CefJSDialogCallback> /*callback*/) {
    return false;
  }
  // Called on the UI thread to drop dialogs still pending (on navigation).
  virtual void OnResetDialogState(CefRefPtr<CefBrowser> /*browser*/) {}
  // Called on the UI thread when the engine's own dialog closed.
  virtual void OnDialogClosed(CefRefPtr<CefBrowser> /*browser*/) {}
};
