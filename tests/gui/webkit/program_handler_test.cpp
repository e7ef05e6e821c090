// The program's own browser handler on the real engine: the pages a person
// sees when a load fails or a certificate is refused (read back from the
// displayed document), the trusted-prefix setting letting a page load, and
// the configured credentials answering only their own host and the proxy,
// the client certificate the command line names, and a link's new-tab
// opening dropped.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "gtk_widgets.h"
#include "korvel/webkit/backend.h"
#include "program_handler_fixture.h"
#include "support/temp_dir.h"

namespace korvel::testing {
namespace {

struct FailureCase {
  const char* name;
  bool refused_port;  // else a host no resolver knows
  const char* error;
  const char* engine_says;  // Part of the engine's own message, as written (UTF-8).
};

class ProgramErrorPageTest : public ProgramHandlerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ProgramErrorPageTest, ShowsTheFailedAddressAndTheError) {
  const std::string url =
      GetParam().refused_port ? servers().Url("refused", "/page") : std::string("http://no-such-host.invalid/");
  ASSERT_TRUE(OpenWithProgramHandler(url, RequestPolicySettings()));
  ASSERT_TRUE(WaitForShown("Page failed to load")) << ShownTitle();
  const std::string shown = ShownText();
  EXPECT_NE(shown.find("URL: " + url), std::string::npos) << shown;
  EXPECT_NE(shown.find(std::string("Error: ") + GetParam().error), std::string::npos) << shown;
  EXPECT_NE(shown.find(GetParam().engine_says), std::string::npos) << shown;
  SavePageSnapshot(View(), std::string("program-error-page-") + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Failures, ProgramErrorPageTest,
                         ::testing::Values(FailureCase{"RefusedPort", true, "ERR_CONNECTION_REFUSED (-102)",
                                                       "Connection refused"},
                                           // GIO quotes the host with typographic quotes.
                                           FailureCase{"UnresolvableHost", false, "ERR_NAME_NOT_RESOLVED (-105)",
                                                       "\u201Cno-such-host.invalid\u201D"}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(ProgramHandlerTest, RefusedCertificateShowsTheServersCertificate) {
  const std::string url = servers().Url("https", "/page?title=Behind%20TLS");
  ASSERT_TRUE(OpenWithProgramHandler(url, RequestPolicySettings()));
  ASSERT_TRUE(WaitForShown("Page failed to load"));
  const std::string shown = ShownText();
  SavePageSnapshot(View(), "program-certificate-page");
  const CertificateFacts& facts = servers().Certificate("self_signed");
  EXPECT_NE(shown.find("ERR_CERT_AUTHORITY_INVALID (-202)"), std::string::npos) << shown;
  EXPECT_NE(shown.find("X.509 Certificate Information"), std::string::npos) << shown;
  // The display names of subject and issuer are their common names.
  for (const std::string& name : {facts.subject, facts.issuer}) {
    const std::string common = NameFields(name)["CN"];
    ASSERT_FALSE(common.empty()) << name;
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

// Certificates from the same unknown issuer with something else wrong: the
// engine names the unknown issuer as the error, yet the prefix excuses none.
struct NotExcusedCase {
  const char* name;
  const char* server;
  const char* certificate;
  const char* status_shown;  // The condition beside the unknown issuer, in the certificate table.
};

void PrintTo(const NotExcusedCase& c, std::ostream* out) { *out << c.name; }

class ProgramTrustedPrefixTest : public ProgramHandlerTest, public ::testing::WithParamInterface<NotExcusedCase> {};

TEST_P(ProgramTrustedPrefixTest, ExcusesOnlyAnUnknownIssuer) {
  const std::string url = servers().Url(GetParam().server, "/page?title=Not%20excused");
  RequestPolicySettings settings;
  settings.trusted_cert_url_prefix = servers().Url(GetParam().server, "/");
  ASSERT_TRUE(OpenWithProgramHandler(url, settings));
  ASSERT_TRUE(WaitForShown("Page failed to load")) << ShownTitle();
  const std::string shown = ShownText();
  SavePageSnapshot(View(), std::string("program-not-excused-") + GetParam().name);
  EXPECT_NE(shown.find("URL: " + url), std::string::npos) << shown;
  EXPECT_NE(shown.find("ERR_CERT_AUTHORITY_INVALID (-202)"), std::string::npos) << shown;
  EXPECT_NE(shown.find("CERT_STATUS_AUTHORITY_INVALID"), std::string::npos) << shown;
  EXPECT_NE(shown.find(GetParam().status_shown), std::string::npos) << shown;
  const std::string common = NameFields(servers().Certificate(GetParam().certificate).subject)["CN"];
  ASSERT_FALSE(common.empty());
  EXPECT_NE(shown.find(common), std::string::npos) << common << " in " << shown;
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, ProgramTrustedPrefixTest,
    ::testing::Values(NotExcusedCase{"Expired", "https_expired", "expired", "CERT_STATUS_DATE_INVALID"},
                      NotExcusedCase{"NotYetValid", "https_not_yet_valid", "not_yet_valid", "CERT_STATUS_DATE_INVALID"},
                      NotExcusedCase{"WrongHost", "https_wrong_host", "wrong_host",
                                     "CERT_STATUS_COMMON_NAME_INVALID"}),
    [](const ::testing::TestParamInfo<NotExcusedCase>& info) { return info.param.name; });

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
  EXPECT_TRUE(WaitForShown(GetParam().title)) << ShownTitle();
}

INSTANTIATE_TEST_SUITE_P(Hosts, ProgramCredentialsTest,
                         ::testing::Values(CredentialsHostCase{"Configured", true, "Authenticated"},
                                           CredentialsHostCase{"Another", false, "Authentication required"}),
                         [](const ::testing::TestParamInfo<CredentialsHostCase>& info) { return info.param.name; });

struct ProxyCase {
  const char* name;
  bool configured;  // else no pair is configured
  const char* title;
};

// Every request goes through the test servers' authenticating proxy; the
// configured pair answers it though no server host is configured.
class ProgramProxyTest : public ProgramHandlerTest, public ::testing::WithParamInterface<ProxyCase> {
 protected:
  std::wstring EngineCommandLine() override {
    return L"korvel --proxy-server=127.0.0.1:" + std::to_wstring(servers().Port("proxy"));
  }
};

TEST_P(ProgramProxyTest, AnswersTheProxyOnlyWithAConfiguredPair) {
  RequestPolicySettings settings;
  if (GetParam().configured) {
    settings.auth_user_name = servers().credentials().proxy_user;
    settings.auth_password = servers().credentials().proxy_password;
  }
  ASSERT_TRUE(OpenWithProgramHandler(servers().Url("http", "/page?title=Via%20proxy"), settings));
  EXPECT_TRUE(WaitForShown(GetParam().title)) << ShownTitle();
}

INSTANTIATE_TEST_SUITE_P(Pairs, ProgramProxyTest,
                         ::testing::Values(ProxyCase{"Configured", true, "Via proxy"},
                                           ProxyCase{"NoneConfigured", false, "Proxy authentication required"}),
                         [](const ::testing::TestParamInfo<ProxyCase>& info) { return info.param.name; });

TEST_F(ProgramHandlerTest, MiddleClickOnALinkOpensNothing) {
  CefRefPtr<NotingHandler> noting = new NotingHandler(&delegate_);
  ASSERT_TRUE(OpenWithProgramHandler(servers().Url("http", "/links?target=/page%3Ftitle%3DElsewhere"),
                                     RequestPolicySettings(), noting.get()));
  ASSERT_TRUE(WaitForShown("Links"));
  GtkWidget* view = GTK_WIDGET(View());
  ClickAt(view, gtk_widget_get_allocated_width(view) / 2, gtk_widget_get_allocated_height(view) / 2, 2);
  ASSERT_TRUE(PumpUntil([&] { return !noting->open_url_answers_.empty(); }, kPatience));
  EXPECT_EQ(noting->open_url_answers_, std::vector<bool>{true});
  // Neither a popup nor a navigation: the page stays, alone.
  PumpFor(std::chrono::milliseconds(500));
  EXPECT_TRUE(delegate_.popups_requested_.empty());
  EXPECT_EQ(delegate_.browsers_created_, 1);
  EXPECT_EQ(korvel::webkit::LiveWebViews(), 1);
  EXPECT_EQ(ShownTitle(), "Links");
}

// The client-certificate server asks for the certificate in the user's
// folder; the switch names the one to send by its subject, or none.
struct SwitchCase {
  const char* name;
  const char* value;  // null: no switch; "@subject": the certificate's own name
  bool loads;
};

class ProgramClientCertificateTest : public ProgramHandlerTest, public ::testing::WithParamInterface<SwitchCase> {
 protected:
  std::wstring EngineCommandLine() override {
    std::wstring command_line = L"korvel";
    if (GetParam().value != nullptr) {
      const std::string value = std::string(GetParam().value) == "@subject"
                                    ? NameFields(servers().client_certificate().subject)["CN"]
                                    : GetParam().value;
      command_line += L" \"--ssl-client-certificate=" + win32::Utf8ToWide(value) + L"\"";
    }
    return command_line;
  }
};

TEST_P(ProgramClientCertificateTest, SendsTheCertificateTheSwitchNames) {
  PlaceClientCertificate("p12");
  RequestPolicySettings settings;
  // The server presents the self-signed server certificate too.
  settings.trusted_cert_url_prefix = servers().Url("https_client_cert", "/");
  ASSERT_TRUE(OpenWithProgramHandler(servers().Url("https_client_cert", "/page?title=Known%20client"), settings));
  EXPECT_TRUE(WaitForShown(GetParam().loads ? "Known client" : "Page failed to load")) << ShownTitle();
}

INSTANTIATE_TEST_SUITE_P(Switches, ProgramClientCertificateTest,
                         ::testing::Values(SwitchCase{"NamingTheCertificate", "@subject", true},
                                           SwitchCase{"NamingAnother", "Somebody Else", false},
                                           SwitchCase{"WithoutValue", "", false},
                                           SwitchCase{"Absent", nullptr, true}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });


// A page's click asks for a window on an address; the program's main window
// makes a tab of every popup it is told about, so only web addresses may
// reach it.
struct WindowTargetCase {
  const char* name;
  std::string target;  // as the page passes it to window.open
  bool reaches_owner;
};

void PrintTo(const WindowTargetCase& c, std::ostream* out) { *out << c.name; }

class ProgramWindowTargetTest : public ProgramHandlerTest, public ::testing::WithParamInterface<WindowTargetCase> {};

TEST_P(ProgramWindowTargetTest, OnlyWebAddressesBecomeTabs) {
  CefRefPtr<NotingHandler> noting = new NotingHandler(&delegate_);
  std::string target = GetParam().target;
  if (target.rfind("/", 0) == 0) target = servers().Url("http", target);
  gchar* escaped = g_uri_escape_string(target.c_str(), nullptr, TRUE);
  const std::string page = servers().Url("http", std::string("/by-script?how=window-open&on=click&target=") + escaped);
  g_free(escaped);
  ASSERT_TRUE(OpenWithProgramHandler(page, RequestPolicySettings(), noting.get()));
  ASSERT_TRUE(WaitForShown("By script"));
  GtkWidget* view = GTK_WIDGET(View());
  ClickAt(view, gtk_widget_get_allocated_width(view) / 2, gtk_widget_get_allocated_height(view) / 2, 1);
  ASSERT_TRUE(PumpUntil([&] { return !noting->popup_answers_.empty(); }, kPatience));
  // Once (the engine names local files in its own form).
  EXPECT_EQ(noting->popup_answers_.size(), 1u) << ::testing::PrintToString(noting->popup_answers_);
  if (GetParam().reaches_owner) {
    EXPECT_EQ(delegate_.popups_requested_, std::vector<std::wstring>{win32::Utf8ToWide(target)});
  } else {
    EXPECT_TRUE(delegate_.popups_requested_.empty()) << win32::WideToUtf8(delegate_.popups_requested_.front());
  }
  // Whatever the answer, the engine made no window of its own.
  EXPECT_EQ(delegate_.browsers_created_, 1);
  EXPECT_EQ(korvel::webkit::LiveWebViews(), 1);
  EXPECT_EQ(ShownTitle(), "By script");
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ProgramWindowTargetTest,
    ::testing::Values(WindowTargetCase{"WebPage", "/page?title=Opened", true},
                      WindowTargetCase{"LocalFile", "file:///etc/passwd", false},
                      WindowTargetCase{"LocalFileUpperCase", "FILE:///etc/hostname", false},
                      WindowTargetCase{"DataDocument", "data:text/html,<script>document.title='Ran'</script>", false},
                      WindowTargetCase{"ScriptAddress", "javascript:document.title='Ran'", false}),
    [](const ::testing::TestParamInfo<WindowTargetCase>& info) { return std::string(info.param.name); });

// A link the user clicks to a data: document is the page's asking, not the
// program's: the page stays. (WebKit itself never lets a web page's link
// reach a file: address.) The program's own loads of the same
// kinds of address (its error pages, the new-tab page) go on.
struct LinkTargetCase {
  const char* name;
  std::string target;
};

void PrintTo(const LinkTargetCase& c, std::ostream* out) { *out << c.name; }

class ProgramLinkTargetTest : public ProgramHandlerTest, public ::testing::WithParamInterface<LinkTargetCase> {};

TEST_P(ProgramLinkTargetTest, ClickedLinkLeavesThePage) {
  CefRefPtr<NotingHandler> noting = new NotingHandler(&delegate_);
  gchar* escaped = g_uri_escape_string(GetParam().target.c_str(), nullptr, TRUE);
  ASSERT_TRUE(OpenWithProgramHandler(servers().Url("http", std::string("/links?target=") + escaped),
                                     RequestPolicySettings(), noting.get()));
  g_free(escaped);
  ASSERT_TRUE(WaitForShown("Links"));
  GtkWidget* view = GTK_WIDGET(View());
  ClickAt(view, gtk_widget_get_allocated_width(view) / 2, gtk_widget_get_allocated_height(view) / 2, 1);
  ASSERT_TRUE(PumpUntil([&] { return noting->browse_answers_.size() >= 2; }, kPatience))
      << ::testing::PrintToString(noting->browse_answers_);
  // The click's navigation, the second asked about, was refused.
  EXPECT_EQ(noting->browse_answers_.size(), 2u) << ::testing::PrintToString(noting->browse_answers_);
  EXPECT_EQ(noting->browse_answers_.back(), "data:text/html,<title>Ran</title> cancelled");
  EXPECT_EQ(ShownTitle(), "Links");
  EXPECT_NE(StringProperty(view, "uri").rfind("http:", 0), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Targets, ProgramLinkTargetTest,
                         ::testing::Values(LinkTargetCase{"DataDocument", "data:text/html,<title>Ran</title>"},
                                           LinkTargetCase{"DataUpperCase", "DATA:text/html,<title>Ran</title>"}),
                         [](const ::testing::TestParamInfo<LinkTargetCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ProgramHandlerTest, ProgramsOwnLocalPageLoads) {
  TempDir folder("program-local-page");
  const std::filesystem::path page = folder.Write("NewTab.htm", "<title>New tab</title><p>local</p>");
  ASSERT_TRUE(OpenWithProgramHandler("file://" + page.string(), RequestPolicySettings()));
  EXPECT_TRUE(WaitForShown("New tab")) << ShownTitle();
}

}  // namespace
}  // namespace korvel::testing
