// The main frame of a WebKit browser (the only frame this engine exposes):
// its URL as last committed, and loads and scripts handed to the view.
#pragma once

#include <mutex>
#include <string>

#include "include/cef_frame.h"

namespace korvel::webkit {

class WebKitBrowser;

class WebKitFrame : public CefFrame {
 public:
  static constexpr int64 kMainFrameId = 1;

  explicit WebKitFrame(CefRefPtr<WebKitBrowser> browser);

  // Engine side.
  CefRefPtr<WebKitBrowser> browser();
  std::string url();
  void SetUrl(const std::string& url);
  // The frame leaves its page: invalid from now on, its browser released.
  void Detach();

  // CefFrame:
  bool IsValid() override;
  void Undo() override { RunEditCommand("Undo"); }
  void Redo() override { RunEditCommand("Redo"); }
  void Cut() override { RunEditCommand("Cut"); }
  void Copy() override { RunEditCommand("Copy"); }
  void Paste() override { RunEditCommand("Paste"); }
  void Del() override { RunEditCommand("Delete"); }
  void SelectAll() override { RunEditCommand("SelectAll"); }
  void ViewSource() override {}
  void LoadURL(const CefString& url) override;
  void LoadRequest(CefRefPtr<CefRequest> request) override;
  void ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) override;
  bool IsMain() override { return true; }
  bool IsFocused() override;
  CefString GetName() override { return CefString(); }
  int64 GetIdentifier() override;
  CefRefPtr<CefFrame> GetParent() override { return nullptr; }
  CefString GetURL() override { return url(); }
  CefRefPtr<CefBrowser> GetBrowser() override;
  void SendProcessMessage(CefProcessId, CefRefPtr<CefProcessMessage>) override {}

 private:
  // WebKit's editing command of that name, on the focused editable content.
  void RunEditCommand(const char* command);

  std::mutex mutex_;
  CefRefPtr<WebKitBrowser> browser_;
  std::string url_;
  bool valid_ = true;

  IMPLEMENT_REFCOUNTING(WebKitFrame);
};

}  // namespace korvel::webkit
