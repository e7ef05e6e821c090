// File dialogs a page asks for.
#pragma once

#include <vector>

#include "include/cef_base.h"
#include "include/cef_browser.h"

// Lets an embedder that shows its own dialog report the choice.
class CefFileDialogCallback : public virtual CefBaseRefCounted {
 public:
  // Called by the embedder with the chosen paths.
  virtual void Continue(int selected_accept_filter, const std::vector<CefString>& file_paths) = 0;
  // Called by the embedder when the dialog was dismissed.
  virtual void Cancel() = 0;
};

class CefDialogHandler : public virtual CefBaseRefCounted {
 public:
  using FileDialogMode = cef_file_dialog_mode_t;

  // Called on the UI thread when a file dialog should show; true when the
  // embedder shows it and answers `callback`, false for the engine's dialog.
  virtual bool OnFileDialog(CefRefPtr<CefBrowser> /*browser*/, FileDialogMode /*mode*/, const CefString& /*title*/,
                            const CefString& /*default_file_path*/, const std::vector<CefString>& /*accept_filters*/,
                            int /*selected_accept_filter*/, CefRefPtr<CefFileDialogCallback> /*callback*/) {
    return false;
  }
};
