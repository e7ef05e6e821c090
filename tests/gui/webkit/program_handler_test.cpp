// The program's own browser handler on the real engine: the pages a person
// sees when a load fails or a certificate is refused (read back from the
// displayed document), the trusted-prefix setting letting a page load, and
// the configured credentials answering only their own host.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <ctime>
#include <string>
#include <vector>

#include "auth_fixture.h"
#include "browser/client_handler.h"
#include "gui/support/pump.h"
#include "page_scripting.h"
#include "win32/paths.h"

namespace korvel::testing {
namespace {

class OwnerDelegate : public Delegate {
 public:
  void BrowserCreated(CefRefPtr<CefBrowser> browser) override { browser_ = browser; }
  void BrowserClosed(CefRefPtr<CefBrowser>) override { closed_ = true; }
  CefRefPtr<CefBrowser> browser_;
  bool closed_ = false;
};

class ProgramHandlerTest : public AuthTest {
 protected:
  void TearDown() override {
    if (::IsWindow(top_)) ::DestroyWindow(top_);
    if (delegate_.browser_) PumpUntil([&] { return delegate_.closed_; }, kPatience);
    if (handler_) handler_->DetachDelegate();
    client::ClientHandler::SetRequestPolicySettings(RequestPolicySettings());
    AuthTest::TearDown();
  }

  // Opens `url` in a browser of the program's handler, with `settings`.
  bool OpenWithProgramHandler(const std::string& url, const RequestPolicySettings& settings) {
    client::ClientHandler::SetRequestPolicySettings(settings);
    handler_ = new client::ClientHandler(&delegate_);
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

  std::string ShownText() { return Evaluate(View(), "document.body.innerText"); }

  OwnerDelegate delegate_;
  CefRefPtr<client::ClientHandler> handler_;
};

struct FailureCase {
  const char* name;
  bool refused_port;  // else a host no resolver knows
  const char* error;
};

class ProgramErrorPageTest : public ProgramHandlerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ProgramErrorPageTest, ShowsTheFailedAddressAndTheError) {
  const std::string url =
      GetParam().refused_port ? servers().Url("refused", "/page") : std::string("http://no-such-host.invalid/");
  ASSERT_TRUE(OpenWithProgramHandler(url, RequestPolicySettings()));
  ASSERT_TRUE(WaitForShown("Page failed to load")) << StringProperty(GTK_WIDGET(View()), "title");
  const std::string shown = ShownText();
  EXPECT_NE(shown.find("URL: " + url), std::string::npos) << shown;
  EXPECT_NE(shown.find(std::string("Error: ") + GetParam().error), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(Failures, ProgramErrorPageTest,
                         ::testing::Values(FailureCase{"RefusedPort", true, "ERR_CONNECTION_REFUSED (-102)"},
                                           FailureCase{"UnresolvableHost", false, "ERR_NAME_NOT_RESOLVED (-105)"}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(ProgramHandlerTest, RefusedCertificateShowsTheServersCertificate) {
  const std::string url = servers().Url("https", "/page?title=Behind%20TLS");
  ASSERT_TRUE(OpenWithProgramHandler(url, RequestPolicySettings()));
  ASSERT_TRUE(WaitForShown("Page failed to load"));
  const std::string shown = ShownText();
  const CertificateFacts& facts = servers().Certificate("self_signed");
  EXPECT_NE(shown.find("ERR_CERT_AUTHORITY_INVALID (-202)"), std::string::npos) << shown;
  EXPECT_NE(shown.find("X.509 Certificate Information"), std::string::npos) << shown;
  // The display names of subject and issuer are their common names.
  for (const std::string& name : {facts.subject, facts.issuer}) {
    const size_t cn = name.find("CN=");
    ASSERT_NE(cn, std::string::npos) << name;
    const std::string common = name.substr(cn + 3, name.find(',', cn) - cn - 3);
    EXPECT_NE(shown.find(common), std::string::npos) << common << " in " << shown;
  }
  // The serial number's bytes, in base64.
  std::vector<guchar> serial;
  for (size_t i = 0; i + 1 < facts.serial.size(); i += 2) {
    serial.push_back(static_cast<guchar>(std::stoi(facts.serial.substr(i, 2), nullptr, 16)));
  }
  gchar* serial_base64 = g_base64_encode(serial.data(), serial.size());
  EXPECT_NE(shown.find(serial_base64), std::string::npos) << serial_base64 << " in " << shown;
  g_free(serial_base64);
  // Validity, in UTC as "Month D, YYYY HH:MM:SS".
  for (const long long seconds : {facts.not_before, facts.not_after}) {
    const time_t when = static_cast<time_t>(seconds);
    std::tm utc{};
    gmtime_r(&when, &utc);
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    char clock[16];
    std::strftime(clock, sizeof clock, "%H:%M:%S", &utc);
    const std::string expected = std::string(kMonths[utc.tm_mon]) + " " + std::to_string(utc.tm_mday) + ", " +
                                 std::to_string(utc.tm_year + 1900) + " " + clock;
    EXPECT_NE(shown.find(expected), std::string::npos) << expected << " in " << shown;
  }
}

TEST_F(ProgramHandlerTest, TrustedPrefixLetsTheSamePageLoad) {
  const std::string url = servers().Url("https", "/page?title=Behind%20TLS");
  RequestPolicySettings settings;
  settings.trusted_cert_url_prefix = servers().Url("https", "/");
  ASSERT_TRUE(OpenWithProgramHandler(url, settings));
  EXPECT_TRUE(WaitForShown("Behind TLS"));
}

struct CredentialsHostCase {
  const char* name;
  bool own_host;
  const char* title;
};

class ProgramCredentialsTest : public ProgramHandlerTest,
                               public ::testing::WithParamInterface<CredentialsHostCase> {};

TEST_P(ProgramCredentialsTest, AnswerOnlyTheConfiguredHost) {
  RequestPolicySettings settings;
  settings.auth_test_host = GetParam().own_host ? "127.0.0.1" : "other.example";
  settings.auth_user_name = servers().credentials().user;
  settings.auth_password = servers().credentials().password;
  ASSERT_TRUE(OpenWithProgramHandler(servers().Url("http", "/auth/basic"), settings));
  EXPECT_TRUE(WaitForShown(GetParam().title)) << StringProperty(GTK_WIDGET(View()), "title");
}

INSTANTIATE_TEST_SUITE_P(Hosts, ProgramCredentialsTest,
                         ::testing::Values(CredentialsHostCase{"Configured", true, "Authenticated"},
                                           CredentialsHostCase{"Another", false, "Authentication required"}),
                         [](const ::testing::TestParamInfo<CredentialsHostCase>& info) { return info.param.name; });

}  // namespace
}  // namespace korvel::testing
