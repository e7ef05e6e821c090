// The program's own browser handler (client::ClientHandler) driven through
// the real engine: a browser it creates for an owner that records what it is
// told and prepares the developer tools' window as the program's page
// control does.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "auth_fixture.h"
#include "browser/client_handler.h"
#include "gui/support/pump.h"
#include "page_scripting.h"
#include "ui/win32_wnd.h"
#include "win32/paths.h"

namespace korvel::testing {

class OwnerDelegate : public Delegate {
 public:
  void BrowserCreated(CefRefPtr<CefBrowser> browser) override {
    ++browsers_created_;
    browser_ = browser;
  }
  bool PopupRequested(const std::wstring& target_url) override {
    popups_requested_.push_back(target_url);
    return true;  // As the program's main window does: it opens a tab instead.
  }
  void BrowserClosed(CefRefPtr<CefBrowser>) override { closed_ = true; }

  // The tools get a top-level window of the program's kind, with a browser
  // of its own, and go inside it. It stands beside the page's window, so
  // that clicks on the page land on the page.
  bool PrepareDevToolsWindow(CefRefPtr<CefBrowser>, CefWindowInfo& window_info, CefRefPtr<CefClient>& client,
                             CefBrowserSettings& settings) override {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    CWin32Wnd::RegisterWindowClass(instance);
    auto* tools = new CWin32Wnd();
    HWND window = ::CreateWindowExW(0, CWin32Wnd::kClassName, nullptr, WS_OVERLAPPEDWINDOW, 920, 100, 340, 600,
                                    nullptr, nullptr, instance, nullptr);
    if (!window) {
      delete tools;
      return false;
    }
    tools->m_hWnd = window;
    tools->AttachWindow();
    ::ShowWindow(window, SW_SHOW);
    tools_window_ = window;
    ++tools_prepared_;
    return tools->CreateBrowser(client, window_info, settings, CefString());
  }
  void DevToolsClosed() override {
    ++tools_closed_;
    if (::IsWindow(tools_window_)) ::PostMessageW(tools_window_, WM_CLOSE, 0, 0);
    tools_window_ = nullptr;
  }

  CefRefPtr<CefBrowser> browser_;
  int browsers_created_ = 0;
  std::vector<std::wstring> popups_requested_;
  bool closed_ = false;
  HWND tools_window_ = nullptr;
  int tools_prepared_ = 0;
  int tools_closed_ = 0;
};

// The program's handler, noting its answers to what a test waits on.
class NotingHandler : public client::ClientHandler {
 public:
  using client::ClientHandler::ClientHandler;
  bool OnOpenURLFromTab(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                        WindowOpenDisposition disposition, bool user_gesture) override {
    const bool cancelled = ClientHandler::OnOpenURLFromTab(browser, frame, target_url, disposition, user_gesture);
    open_url_answers_.push_back(cancelled);
    return cancelled;
  }
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                     const CefString& target_frame_name, WindowOpenDisposition target_disposition, bool user_gesture,
                     const CefPopupFeatures& popup_features, CefWindowInfo& window_info,
                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                     CefRefPtr<CefDictionaryValue>& extra_info, bool* no_javascript_access) override {
    const bool cancelled =
        ClientHandler::OnBeforePopup(browser, frame, target_url, target_frame_name, target_disposition, user_gesture,
                                     popup_features, window_info, client, settings, extra_info, no_javascript_access);
    popup_answers_.push_back(target_url.ToString());
    return cancelled;
  }
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                      bool user_gesture, bool is_redirect) override {
    const bool cancelled = ClientHandler::OnBeforeBrowse(browser, frame, request, user_gesture, is_redirect);
    browse_answers_.push_back(request->GetURL().ToString() + (cancelled ? " cancelled" : " allowed"));
    return cancelled;
  }
  bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefContextMenuParams> params, int command_id, EventFlags flags) override {
    const bool handled = ClientHandler::OnContextMenuCommand(browser, frame, params, command_id, flags);
    if (handled) ++menu_commands_handled_;
    return handled;
  }
  std::vector<bool> open_url_answers_;
  std::vector<std::string> popup_answers_;  // the targets asked about
  std::vector<std::string> browse_answers_;  // "<url> cancelled" or "<url> allowed"
  int menu_commands_handled_ = 0;
};

class ProgramHandlerTest : public AuthTest {
 protected:
  void TearDown() override {
    if (::IsWindow(delegate_.tools_window_)) ::DestroyWindow(delegate_.tools_window_);
    if (::IsWindow(top_)) ::DestroyWindow(top_);
    if (delegate_.browser_) PumpUntil([&] { return delegate_.closed_; }, kPatience);
    if (handler_) handler_->DetachDelegate();
    client::ClientHandler::SetRequestPolicySettings(RequestPolicySettings());
    AuthTest::TearDown();
  }

  // Opens `url` in a browser of the program's handler (`handler`, made for
  // `delegate_`, or a new one), with `settings`.
  bool OpenWithProgramHandler(const std::string& url, const RequestPolicySettings& settings,
                              CefRefPtr<client::ClientHandler> handler = nullptr) {
    client::ClientHandler::SetRequestPolicySettings(settings);
    handler_ = handler ? handler : CefRefPtr<client::ClientHandler>(new client::ClientHandler(&delegate_));
    handler_->CreateBrowserWindow(area_, RECT{0, 0, 800, 560}, win32::Utf8ToWide(url));
    return PumpUntil([&] { return delegate_.browser_ != nullptr; }, kPatience);
  }

  WebKitWebView* View() { return WEBKIT_WEB_VIEW(ViewOf(delegate_.browser_)); }

  // Waits until the displayed document's title is `title` and it stopped loading.
  bool WaitForShown(const std::string& title) {
    return PumpUntil(
        [&] {
          return View() != nullptr && StringProperty(GTK_WIDGET(View()), "title") == title &&
                 !delegate_.browser_->IsLoading();
        },
        kPatience);
  }

  std::string ShownTitle() { return StringProperty(GTK_WIDGET(View()), "title"); }
  std::string ShownText() { return Evaluate(View(), "document.body.innerText"); }

  OwnerDelegate delegate_;
  CefRefPtr<client::ClientHandler> handler_;
};

}  // namespace korvel::testing
