#include "unit/sim/sim_fixture.h"

namespace sim_test {

// SimTest

void SimTest::SetUp() {
  engine::testing::ResetForTesting();
  win32::ResetForTesting();
  korvel::sim::Reset();
  ASSERT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
  client_ = new RecordingClient(&clients_alive_);
  parent_ = MakeParentWindow();
}

void SimTest::TearDown() {
  client_ = nullptr;
  korvel::sim::Reset();
  engine::testing::ResetForTesting();
  win32::ResetForTesting();
  EXPECT_EQ(korvel::sim::BrowserObjectCount(), 0) << "a browser reference leaked";
  EXPECT_EQ(clients_alive_.load(), 0) << "a client reference leaked";
}

HWND SimTest::MakeParentWindow() {
  static const wchar_t kClass[] = L"SimTestParent";
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kClass;
  RegisterClassExW(&window_class);
  return CreateWindowExW(0, kClass, L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

CefRefPtr<CefBrowser> SimTest::CreateBrowser(CefRefPtr<CefClient> client, const std::string& url) {
  CefWindowInfo info;
  info.SetAsChild(parent_, RECT{0, 0, 640, 480});
  return CefBrowserHost::CreateBrowserSync(info, client, url, CefBrowserSettings(), nullptr, nullptr);
}

CefRefPtr<CefBrowser> SimTest::LoadedBrowser(const std::string& url) {
  CefRefPtr<CefBrowser> browser = CreateBrowser(client_.get(), url);
  RunLoop();
  client_->ClearEvents();
  return browser;
}

}  // namespace sim_test
