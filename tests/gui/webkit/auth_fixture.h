// The fixture of the certificate and authentication tests: the local test
// servers started once per suite, and a client that answers the request
// handler's questions as each test sets it up.
#pragma once

#include <memory>
#include <string>

#include "auth_client.h"
#include "gui/support/test_servers.h"
#include "webkit_fixture.h"

namespace korvel::testing {

class AuthTest : public WebKitBrowserTest {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  static const TestServers& servers() { return *servers_; }
  // Waits until the view's own title is `title` and its loading ended.
  bool WaitForViewTitle(const std::string& title);
  // Waits until a load ended one way or the other.
  bool WaitForLoadOutcome();
  std::string ViewTitle();

  CefRefPtr<AuthClient> auth_ = new AuthClient();

 private:
  static std::unique_ptr<TempDir> scratch_;
  static std::unique_ptr<TestServers> servers_;
  static std::string problem_;
};

}  // namespace korvel::testing
