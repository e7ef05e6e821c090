// The fixture of the certificate and authentication tests: the local test
// servers started once per suite, and a client that answers the request
// handler's questions as each test sets it up.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "auth_client.h"
#include "gui/support/test_servers.h"
#include "webkit_fixture.h"

namespace korvel::testing {

// The fields of an RFC 2253 name ("CN=a,O=b") by their keys.
std::map<std::string, std::string> NameFields(const std::string& name);

class AuthTest : public WebKitBrowserTest {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;
  // The command line the engine reads its switches from in a test, or empty
  // for the process's own.
  virtual std::wstring EngineCommandLine() { return std::wstring(); }

  static const TestServers& servers() { return *servers_; }
  // Waits until the view's own title is `title` and its loading ended.
  bool WaitForViewTitle(const std::string& title);
  // Waits until a load ended one way or the other.
  bool WaitForLoadOutcome();
  std::string ViewTitle();
  // The user's folder of client certificates, emptied before each test.
  static std::filesystem::path ClientCertificateFolder();
  // Copies the test client certificate's `kind` file ("p12", "pem", "key")
  // into that folder.
  static void PlaceClientCertificate(const std::string& kind);

  CefRefPtr<AuthClient> auth_ = new AuthClient();

 private:
  static std::unique_ptr<TempDir> scratch_;
  static std::unique_ptr<TestServers> servers_;
  static std::string problem_;
};

}  // namespace korvel::testing
