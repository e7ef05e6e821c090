// A frame inside a WebKit page, as far as the program can reach one from
// outside the web process: the frame element of the page's own document
// whose address it names. It lives for the report it is made for (a
// sub-frame's failed load); loading another address puts that address into
// the frame element. Nothing else is done in it.
#pragma once

#include <string>

#include "include/cef_frame.h"
#include "webkit_browser.h"

namespace korvel::webkit {

class WebKitSubFrame : public CefFrame {
 public:
  WebKitSubFrame(CefRefPtr<WebKitBrowser> browser, std::string url);

  // CefFrame:
  bool IsValid() override { return browser_->IsAlive(); }
  void Undo() override {}
  void Redo() override {}
  void Cut() override {}
  void Copy() override {}
  void Paste() override {}
  void Del() override {}
  void SelectAll() override {}
  void ViewSource() override {}
  void LoadURL(const CefString& url) override;
  void LoadRequest(CefRefPtr<CefRequest> request) override;
  // Scripts run in the page's own document only (WebKit gives the program
  // no way into a frame's).
  void ExecuteJavaScript(const CefString&, const CefString&, int) override {}
  bool IsMain() override { return false; }
  bool IsFocused() override { return false; }
  CefString GetName() override { return CefString(); }
  int64 GetIdentifier() override { return id_; }
  CefRefPtr<CefFrame> GetParent() override { return browser_->main_frame().get(); }
  CefString GetURL() override { return url_; }
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_.get(); }
  void SendProcessMessage(CefProcessId, CefRefPtr<CefProcessMessage>) override {}

 private:
  const CefRefPtr<WebKitBrowser> browser_;
  const std::string url_;
  const int64 id_;

  IMPLEMENT_REFCOUNTING(WebKitSubFrame);
};

}  // namespace korvel::webkit
