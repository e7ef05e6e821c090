// The fixed answers to credentials, quota, certificate errors and client
// certificates, as the engine asks for them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser/diagnostics.h"
#include "korvel/sim/certificate.h"
#include "unit/browser/handler_fixture.h"
#include "unit/browser/page_decoding.h"

namespace browser_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Fills just the four policy fields these tests vary and leaves the rest at their defaults. All
// four parameters are strings, so a swapped pair would compile without complaint: the order is
// host, user, password, certificate prefix.
RequestPolicySettings Policies(std::string host, std::string user, std::string password, std::string prefix) {
  RequestPolicySettings settings;
  settings.auth_test_host = std::move(host);
  settings.auth_user_name = std::move(user);
  settings.auth_password = std::move(password);
  settings.trusted_cert_url_prefix = std::move(prefix);
  return settings;
}

std::vector<std::string> MainFramePages(CefRefPtr<CefBrowser> browser) {
  std::vector<std::string> pages;
  for (const korvel::sim::LoadedDocument& doc : korvel::sim::Record(browser).documents) {
    // Generated pages are decoded and real addresses are kept as they are, so one list shows in
    // order what the main frame loaded and what replaced it.
    if (doc.main_frame) pages.push_back(doc.url.rfind("data:", 0) == 0 ? DecodeDataUri(doc.url) : doc.url);
  }
  return pages;
}

CefRefPtr<CefX509Certificate> Certificate(const std::string& name) {
  korvel::sim::CertificateFields fields;
  fields.subject = korvel::sim::PrincipalFields{};
  fields.subject->common_name = name;
  // The issuer is copied after the common name is set, which makes the certificate its own issuer.
  // Copying any earlier would leave the issuer without the name.
  fields.issuer = fields.subject;
  fields.der = "der:" + name;
  fields.pem = "pem:" + name;
  return korvel::sim::MakeCertificate(fields);
}

using RequestPolicyTest = HandlerTest;

TEST_F(RequestPolicyTest, CredentialsGoToProxiesAndTheTestHostOnly) {
  struct Case {
    const char* name;
    RequestPolicySettings settings;
    bool is_proxy;
    const char* host;
    bool answered;
  };
  // A proxy challenge is answered for any host as long as a user name is set. A server challenge
  // also needs its host to equal the test host exactly, so "AUTH.test" is refused against
  // "auth.test".
  const Case cases[] = {
      {"test host", Policies("auth.test", "user", "pw", ""), false, "auth.test", true},
      {"other host", Policies("auth.test", "user", "pw", ""), false, "other.test", false},
      {"host case differs", Policies("auth.test", "user", "pw", ""), false, "AUTH.test", false},
      {"proxy", Policies("auth.test", "user", "pw", ""), true, "proxy.test", true},
      {"proxy without test host", Policies("", "user", "pw", ""), true, "proxy.test", true},
      {"empty test host matches nothing", Policies("", "user", "pw", ""), false, "", false},
      {"no user, proxy", Policies("auth.test", "", "pw", ""), true, "proxy.test", false},
      {"no user, test host", Policies("auth.test", "", "pw", ""), false, "auth.test", false},
  };
  CefRefPtr<CefBrowser> browser = OpenBrowser("");
  ASSERT_TRUE(browser);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings are static and shared by all handlers, so they can be replaced between cases
    // while the same browser stays open. Each case must set them before its challenge is raised.
    client::ClientHandler::SetRequestPolicySettings(c.settings);
    korvel::sim::AuthChallenge challenge;
    challenge.origin_url = std::string("http://") + c.host + "/";
    challenge.is_proxy = c.is_proxy;
    challenge.host = c.host;
    challenge.realm = "r";
    auto ticket = korvel::sim::RaiseAuthChallenge(browser, challenge);
    RunLoop();
    ASSERT_TRUE(ticket.done());
    const korvel::sim::AuthOutcome outcome = ticket.value();
    // Answering and continuing must agree: an unanswered challenge must not go on with
    // credentials, and an answered one must not be left hanging. The name and password are
    // compared only when something was sent.
    EXPECT_EQ(outcome.handler_answered, c.answered);
    EXPECT_EQ(outcome.continued, c.answered);
    if (c.answered) {
      EXPECT_EQ(outcome.user_name, c.settings.auth_user_name);
      EXPECT_EQ(outcome.password, c.settings.auth_password);
    }
  }
}

TEST_F(RequestPolicyTest, QuotaUpToTwentyMebibytesIsGranted) {
  struct Case {
    int64 size;
    bool granted;
  };
  // The limit is 20 * 1024 * 1024 = 20971520 and belongs to the granted side, so one byte more is
  // refused. The size is signed and -1 lies below the limit, so it is granted as well.
  const Case cases[] = {{0, true}, {20971520, true}, {-1, true}, {20971521, false}, {1073741824, false}};
  CefRefPtr<CefBrowser> browser = OpenBrowser("");
  ASSERT_TRUE(browser);
  for (const Case& c : cases) {
    auto ticket = korvel::sim::RequestQuota(browser, "https://a.test/", c.size);
    RunLoop();
    ASSERT_TRUE(ticket.done());
    // A refusal is still an answer. The handler has to settle the request in every case, and only
    // the granted flag differs.
    EXPECT_TRUE(ticket.value().handler_answered) << c.size;
    EXPECT_EQ(ticket.value().granted, c.granted) << c.size;
  }
}

// The error code and the status bits are separate inputs because the decision needs both: the code
// names one problem, while the bits can carry several at once.
struct CertCase {
  const char* name;
  const char* prefix;
  cef_errorcode_t error;
  unsigned status;
  bool page_loads;
};

class CertificateErrorTest : public HandlerTest, public ::testing::WithParamInterface<CertCase> {};

TEST_P(CertificateErrorTest, TrustedPrefixContinuesOtherwiseTheMainFrameExplains) {
  const CertCase& c = GetParam();
  client::ClientHandler::SetRequestPolicySettings(Policies("", "", "", c.prefix));
  const std::string url = "https://secure.test/page";
  CefRefPtr<CefX509Certificate> cert = Certificate("secure.test");
  // Combining flags with | gives a plain integer, so the table stores it unsigned and it is cast
  // back to the engine's enum here.
  const auto status = static_cast<cef_cert_status_t>(c.status);
  korvel::sim::SetSite(url, korvel::sim::SiteEntry::CertificateError(c.error, cert, status, "<title>S</title>"));
  CefRefPtr<CefBrowser> browser = OpenBrowser("");
  ASSERT_TRUE(browser);
  browser->GetMainFrame()->LoadURL(url);
  RunLoop();
  if (c.page_loads) {
    // The list holds the address alone, so the page loaded with no error page before or after it.
    EXPECT_THAT(MainFramePages(browser), ElementsAre(url));
  } else {
    // The expected page is built from the same certificate and status the site was given, so the
    // explanation must describe the real failure. The requested address is absent from the list,
    // as it must not count as loaded.
    EXPECT_THAT(MainFramePages(browser),
                ElementsAre(ErrorPage(url, client::NetErrorName(c.error) + " (" + std::to_string(c.error) + ")",
                                      client::CertificateInfoHtml(cert, status))));
  }
}

// The request goes on only if the address is under the prefix, the error is the unknown authority,
// the authority bit is set and no other error bit is. Authority with revocation checking enabled
// passes, since the second bit only informs; authority with an expired date does not. The trailing
// function turns each case's name into the test's name, so names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Policies, CertificateErrorTest,
    ::testing::Values(
        CertCase{"AuthorityUnderPrefix", "https://secure.test/", ERR_CERT_AUTHORITY_INVALID,
                 CERT_STATUS_AUTHORITY_INVALID, true},
        // Informational bits are no error.
        CertCase{"AuthorityWithRevocationCheckingUnderPrefix", "https://secure.test/", ERR_CERT_AUTHORITY_INVALID,
                 CERT_STATUS_AUTHORITY_INVALID | CERT_STATUS_REV_CHECKING_ENABLED, true},
        CertCase{"DateUnderPrefix", "https://secure.test/", ERR_CERT_DATE_INVALID, CERT_STATUS_DATE_INVALID, false},
        // The error names the unknown issuer, the status what else is wrong.
        CertCase{"AuthorityAndDateUnderPrefix", "https://secure.test/", ERR_CERT_AUTHORITY_INVALID,
                 CERT_STATUS_AUTHORITY_INVALID | CERT_STATUS_DATE_INVALID, false},
        CertCase{"AuthorityAndHostUnderPrefix", "https://secure.test/", ERR_CERT_AUTHORITY_INVALID,
                 CERT_STATUS_AUTHORITY_INVALID | CERT_STATUS_COMMON_NAME_INVALID, false},
        CertCase{"AuthorityAndRevokedUnderPrefix", "https://secure.test/", ERR_CERT_AUTHORITY_INVALID,
                 CERT_STATUS_AUTHORITY_INVALID | CERT_STATUS_REVOKED, false},
        CertCase{"AuthorityAndWeakSignatureUnderPrefix", "https://secure.test/", ERR_CERT_AUTHORITY_INVALID,
                 CERT_STATUS_AUTHORITY_INVALID | CERT_STATUS_WEAK_SIGNATURE_ALGORITHM, false},
        CertCase{"AuthorityErrorWithoutTheAuthorityBitUnderPrefix", "https://secure.test/",
                 ERR_CERT_AUTHORITY_INVALID, CERT_STATUS_INVALID, false},
        CertCase{"AuthorityOutsidePrefix", "https://other.test/", ERR_CERT_AUTHORITY_INVALID,
                 CERT_STATUS_AUTHORITY_INVALID, false},
        CertCase{"EmptyPrefixExcusesNothing", "", ERR_CERT_AUTHORITY_INVALID, CERT_STATUS_AUTHORITY_INVALID, false}),
    [](const ::testing::TestParamInfo<CertCase>& info) { return std::string(info.param.name); });

TEST_F(RequestPolicyTest, SubFrameCertificateErrorReplacesTheMainFrame) {
  CefRefPtr<CefX509Certificate> cert = Certificate("inner.test");
  const auto status = static_cast<cef_cert_status_t>(CERT_STATUS_DATE_INVALID);
  korvel::sim::SetSite("https://host.test/", korvel::sim::SiteEntry::Page(
                                                 "<title>H</title><iframe name=\"in\" src=\"https://inner.test/\"></iframe>"));
  korvel::sim::SetSite("https://inner.test/",
                       korvel::sim::SiteEntry::CertificateError(ERR_CERT_DATE_INVALID, cert, status, "inner"));
  CefRefPtr<CefBrowser> browser = OpenBrowser("");
  ASSERT_TRUE(browser);
  browser->GetMainFrame()->LoadURL("https://host.test/");
  RunLoop();
  // The failure happens in the inner frame, yet the page is looked for in the main frame. This
  // differs from ordinary load errors, which replace only the frame that failed.
  const std::vector<std::string> pages = MainFramePages(browser);
  ASSERT_FALSE(pages.empty());
  // Only the last document is compared, as the host page itself may be listed before the error
  // page that takes its place.
  EXPECT_EQ(pages.back(), ErrorPage("https://inner.test/", "ERR_CERT_DATE_INVALID (-201)",
                                    client::CertificateInfoHtml(cert, status)));
}

// The two results are separate because an index alone is ambiguous: 0 with decided false is the
// engine's own default, while -1 with decided true means the handler chose to send no certificate.
struct ClientCertCase {
  const char* name;
  const wchar_t* command_line;
  bool decided;
  int selected;
};

class ClientCertificateTest : public HandlerTest, public ::testing::WithParamInterface<ClientCertCase> {
 protected:
  // The test parameter is already set when the fixture is built, so each case can start the
  // browser code with its own command line.
  std::wstring CommandLine() const override { return GetParam().command_line; }
};

TEST_P(ClientCertificateTest, TheSwitchPicksByDisplayName) {
  const ClientCertCase& c = GetParam();
  CefRefPtr<CefBrowser> browser = OpenBrowser("");
  ASSERT_TRUE(browser);
  // Three certificates are offered and the wanted one is in the middle, so picking the first or
  // the last by mistake cannot give the expected index of 1.
  auto ticket = korvel::sim::RequestClientCertificate(browser, false, "tls.test", 443,
                                                      {Certificate("one"), Certificate("two"), Certificate("three")});
  RunLoop();
  ASSERT_TRUE(ticket.done());
  EXPECT_EQ(ticket.value().handler_decided, c.decided);
  EXPECT_EQ(ticket.value().selected_index, c.selected);
}

INSTANTIATE_TEST_SUITE_P(
    Switch, ClientCertificateTest,
    ::testing::Values(ClientCertCase{"NoSwitchLeavesTheEngineDefault", L"korvel.exe", false, 0},
                      ClientCertCase{"EmptyValueSelectsNone", L"korvel.exe --ssl-client-certificate", true, -1},
                      ClientCertCase{"ValueSelectsTheMatch", L"korvel.exe --ssl-client-certificate=two", true, 1}),
    [](const ::testing::TestParamInfo<ClientCertCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace browser_test

namespace browser_test {
namespace {

TEST_F(RequestPolicyTest, CertificateErrorsWithoutACertificateAreCancelledWithoutAPage) {
  CefRefPtr<CefBrowser> browser = OpenBrowser("");
  ASSERT_TRUE(browser);
  // There are two ways to lack a certificate: no information object at all, and one that has a
  // status but a null certificate. Both must be handled before any page is built from it.
  const CefRefPtr<CefSSLInfo> infos[] = {
      nullptr, korvel::sim::MakeSSLInfo(static_cast<cef_cert_status_t>(CERT_STATUS_DATE_INVALID), nullptr)};
  for (const CefRefPtr<CefSSLInfo>& info : infos) {
    auto ticket = korvel::sim::RaiseCertificateError(browser, "https://sub.test/x.js", ERR_CERT_DATE_INVALID, info);
    RunLoop();
    ASSERT_TRUE(ticket.done());
    // Unanswered means the handler left the decision to the engine, and the request does not
    // continue by that route.
    EXPECT_FALSE(ticket.value().handler_answered);
    EXPECT_FALSE(ticket.value().continued);
  }
  EXPECT_THAT(MainFramePages(browser), IsEmpty());
}

// Under the trusted prefix only a status that says the issuer is all that is
// wrong lets the request go on; no status at all says nothing.
TEST_F(RequestPolicyTest, TrustedPrefixNeedsTheStatusToExcuse) {
  // The prefix covers the failing address in every case here, so the outcome depends on the status
  // alone.
  client::ClientHandler::SetRequestPolicySettings(Policies("", "", "", "https://sub.test/"));
  CefRefPtr<CefBrowser> browser = OpenBrowser("");
  ASSERT_TRUE(browser);
  struct Case {
    const char* name;
    CefRefPtr<CefSSLInfo> info;
    bool continued;
  };
  // The middle case shows that the certificate itself is not needed for the exception: the
  // authority bit alone is enough. Adding the date bit withdraws it, and with no information there
  // are no bits to excuse anything.
  const Case cases[] = {
      {"no information", nullptr, false},
      {"authority, no certificate",
       korvel::sim::MakeSSLInfo(static_cast<cef_cert_status_t>(CERT_STATUS_AUTHORITY_INVALID), nullptr), true},
      {"authority and date, no certificate",
       korvel::sim::MakeSSLInfo(
           static_cast<cef_cert_status_t>(CERT_STATUS_AUTHORITY_INVALID | CERT_STATUS_DATE_INVALID), nullptr),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ticket =
        korvel::sim::RaiseCertificateError(browser, "https://sub.test/x.js", ERR_CERT_AUTHORITY_INVALID, c.info);
    RunLoop();
    ASSERT_TRUE(ticket.done());
    // The handler answers exactly when it lets the request go on; in the other cases it leaves the
    // request unanswered.
    EXPECT_EQ(ticket.value().handler_answered, c.continued);
    EXPECT_EQ(ticket.value().continued, c.continued);
  }
  // The refused cases must not produce a page either, since there is no certificate to describe.
  EXPECT_THAT(MainFramePages(browser), IsEmpty());
}

}  // namespace
}  // namespace browser_test
