// Shared helpers of the browser handler's tests: a running sim engine with the
// UI-thread relay loop, a delegate that records what it hears (with the thread
// it heard it on) and answers as told, and browsers made through the handler.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "browser/client_handler.h"
#include "browser/delegate.h"
#include "include/cef_app.h"
#include "include/cef_task.h"
#include "korvel/sim/driver.h"
#include "korvel/sim/page_events.h"
#include "korvel/sim/site_table.h"
#include "support/program_engine_fixture.h"
#include "windows.h"

namespace browser_test {

// Lines "Event detail", each ending in " @ui" or " @other".
class RecordingDelegate : public Delegate {
 public:
  bool cancel_popups = false;
  bool cancel_navigation = false;
  bool prepare_devtools = false;
  // PrepareDevToolsWindow makes the tools a child of this window when set.
  HWND devtools_parent = nullptr;

  std::vector<std::string> events();
  // The events whose line starts with `prefix`.
  std::vector<std::string> events(const std::string& prefix);
  void ClearEvents();
  std::vector<CefRefPtr<CefBrowser>> created();
  // Drops the browsers kept from BrowserCreated.
  void ForgetBrowsers();
  // Menu item ids the delegate saw when the menu reached it.
  std::vector<int> menu_seen;

  void BrowserCreated(CefRefPtr<CefBrowser> browser) override;
  void BrowserClosing(CefRefPtr<CefBrowser> browser) override;
  void BrowserClosed(CefRefPtr<CefBrowser> browser) override;
  void AddressChanged(const std::wstring& url) override;
  void TitleChanged(const std::wstring& title) override;
  void FullscreenChanged(bool fullscreen) override;
  void AutoResized(const CefSize& new_size) override;
  void LoadingStateChanged(bool is_loading, bool can_go_back, bool can_go_forward) override;
  void TakeFocus(bool next) override;
  void ContextMenuOpening(CefRefPtr<CefMenuModel> model) override;
  bool PrepareDevToolsWindow(CefRefPtr<CefBrowser> browser, CefWindowInfo& window_info,
                             CefRefPtr<CefClient>& client, CefBrowserSettings& settings) override;
  void DevToolsClosed() override;
  bool PopupRequested(const std::wstring& target_url) override;
  bool NavigationRequested(CefRefPtr<CefBrowser> browser, const CefString& url) override;

 private:
  void Log(const std::string& line);

  std::mutex mutex_;
  std::vector<std::string> events_;
  std::vector<CefRefPtr<CefBrowser>> created_;
};

std::string Narrow(const std::wstring& text);

// The shared engine fixture with the program's loop, the engine started on
// CommandLine(), and a handler whose browsers live in a window of their own.
class HandlerTest : public korvel::testing::ProgramEngineFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The process command line the engine starts with.
  virtual std::wstring CommandLine() const { return L"korvel.exe"; }

  // A browser of `handler_` loading `url`, after the loop ran.
  CefRefPtr<CefBrowser> OpenBrowser(const std::string& url);
  // Closes every live browser properly and runs the loop.
  void CloseAll();

  RecordingDelegate delegate_;
  CefRefPtr<client::ClientHandler> handler_;
  HWND parent_ = nullptr;
};

}  // namespace browser_test
