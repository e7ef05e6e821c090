/*
 * Runs the browser handler in a simulated engine and turns the calls it makes on its delegate into
 * text lines that tests compare. Browsers are opened through the handler, the loop is run so that
 * their creation gets reported, and the recorder keeps them along with the lines. A mutex guards
 * both, because calls may come from threads other than the UI thread. Teardown closes the browsers
 * first, checks that the handler's count is back to zero, and drops the references before the
 * engine stops.
 */
#include "unit/browser/handler_fixture.h"

#include <algorithm>

#include "include/cef_browser.h"

namespace browser_test {

std::string Narrow(const std::wstring& text) { return CefString(text).ToString(); }

void RecordingDelegate::Log(const std::string& line) {
  std::lock_guard lock(mutex_);
  // The thread is asked here, on the calling thread, so the suffix tells where the handler made
  // the call.
  events_.push_back(line + (CefCurrentlyOn(TID_UI) ? " @ui" : " @other"));
}

std::vector<std::string> RecordingDelegate::events() {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<std::string> RecordingDelegate::events(const std::string& prefix) {
  std::vector<std::string> kept;
  // events() takes the lock and returns a copy, so this method must not hold the mutex itself: one
  // thread cannot lock a std::mutex twice.
  for (const std::string& line : events()) {
    if (line.rfind(prefix, 0) == 0) kept.push_back(line);
  }
  return kept;
}

void RecordingDelegate::ClearEvents() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

std::vector<CefRefPtr<CefBrowser>> RecordingDelegate::created() {
  std::lock_guard lock(mutex_);
  return created_;
}

void RecordingDelegate::ForgetBrowsers() {
  std::lock_guard lock(mutex_);
  created_.clear();
}

void RecordingDelegate::BrowserCreated(CefRefPtr<CefBrowser> browser) {
  {
    // The scope ends the lock before Log, which takes the same mutex.
    std::lock_guard lock(mutex_);
    created_.push_back(browser);
  }
  Log("BrowserCreated " + std::to_string(browser->GetIdentifier()));
}

void RecordingDelegate::BrowserClosing(CefRefPtr<CefBrowser> browser) {
  Log("BrowserClosing " + std::to_string(browser->GetIdentifier()));
}

void RecordingDelegate::BrowserClosed(CefRefPtr<CefBrowser> browser) {
  Log("BrowserClosed " + std::to_string(browser->GetIdentifier()));
}

void RecordingDelegate::AddressChanged(const std::wstring& url) { Log("AddressChanged " + Narrow(url)); }

void RecordingDelegate::TitleChanged(const std::wstring& title) { Log("TitleChanged " + Narrow(title)); }

void RecordingDelegate::FullscreenChanged(bool fullscreen) {
  Log(std::string("FullscreenChanged ") + (fullscreen ? "true" : "false"));
}

void RecordingDelegate::AutoResized(const CefSize& new_size) {
  Log("AutoResized " + std::to_string(new_size.width) + "x" + std::to_string(new_size.height));
}

void RecordingDelegate::LoadingStateChanged(bool is_loading, bool, bool) {
  Log(std::string("LoadingStateChanged ") + (is_loading ? "true" : "false"));
}

void RecordingDelegate::TakeFocus(bool next) { Log(std::string("TakeFocus ") + (next ? "true" : "false")); }

void RecordingDelegate::ContextMenuOpening(CefRefPtr<CefMenuModel> model) {
  menu_seen.clear();
  for (int i = 0; i < model->GetCount(); ++i) menu_seen.push_back(model->GetCommandIdAt(i));
  Log("ContextMenuOpening");
}

bool RecordingDelegate::PrepareDevToolsWindow(CefRefPtr<CefBrowser>, CefWindowInfo& window_info,
                                              CefRefPtr<CefClient>&, CefBrowserSettings&) {
  Log("PrepareDevToolsWindow");
  if (devtools_parent) window_info.SetAsChild(devtools_parent, RECT{0, 0, 300, 200});
  return prepare_devtools;
}

void RecordingDelegate::DevToolsClosed() { Log("DevToolsClosed"); }

bool RecordingDelegate::PopupRequested(const std::wstring& target_url) {
  Log("PopupRequested " + Narrow(target_url));
  return cancel_popups;
}

bool RecordingDelegate::NavigationRequested(CefRefPtr<CefBrowser>, const CefString& url) {
  Log("NavigationRequested " + url.ToString());
  return cancel_navigation;
}

void HandlerTest::SetUp() {
  ProgramEngineFixture::SetUp();
  StartEngine(CommandLine());
  // A fatal failure inside StartEngine only leaves that function, so it has to be checked before a
  // handler is built without an engine.
  if (HasFatalFailure()) return;
  client::ClientHandler::SetRequestPolicySettings(RequestPolicySettings());
  handler_ = new client::ClientHandler(&delegate_);
  parent_ = MakeHostWindow(L"HandlerTestParent");
}

void HandlerTest::CloseAll() {
  for (const CefRefPtr<CefBrowser>& browser : korvel::sim::LiveBrowsers()) {
    // False asks for an ordinary close rather than a forced one.
    browser->GetHost()->CloseBrowser(false);
  }
  RunLoop();
}

void HandlerTest::TearDown() {
  CloseAll();
  EXPECT_EQ(client::ClientHandler::GetBrowserCount(), 0) << "browser count out of step";
  handler_ = nullptr;
  delegate_.ForgetBrowsers();
  ProgramEngineFixture::TearDown();
  client::ClientHandler::SetRequestPolicySettings(RequestPolicySettings());
}

CefRefPtr<CefBrowser> HandlerTest::OpenBrowser(const std::string& url) {
  // The count tells a new browser from older ones: if creation was prevented, the list has not
  // grown and the result is null instead of the previous browser.
  const size_t before = delegate_.created().size();
  handler_->CreateBrowserWindow(parent_, RECT{0, 0, 640, 480}, CefString(url).ToWString());
  RunLoop();
  const std::vector<CefRefPtr<CefBrowser>> created = delegate_.created();
  if (created.size() == before) return nullptr;
  return created.back();
}

}  // namespace browser_test
