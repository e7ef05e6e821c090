/*
 * Starts the engine for a sim test, makes browsers as children of one parent window, and finally
 * checks that the recording client has been destroyed.
 */
#include "unit/sim/sim_fixture.h"

namespace sim_test {

// SimTest

void SimTest::SetUp() {
  EngineFixture::SetUp();
  StartEngine();
  if (HasFatalFailure()) return;
  client_ = new RecordingClient(&clients_alive_);
  parent_ = MakeParentWindow();
}

void SimTest::TearDown() {
  // The fixture's own reference has to go first, or the count checked below could not reach zero.
  client_ = nullptr;
  EngineFixture::TearDown();
  EXPECT_EQ(clients_alive_.load(), 0) << "a client reference leaked";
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
