// Servers and proxies asking for a user name and password: the embedder is
// asked on the IO thread, and its answer (whenever it comes) decides what
// the server sends back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "auth_fixture.h"
#include "gui/support/pump.h"
#include "include/cef_browser.h"
#include "korvel/webkit/backend.h"

namespace korvel::testing {
namespace {

using CredentialsAnswer = AuthClient::CredentialsAnswer;

// One answer to the server's challenge and what must come of it: the HTTP status and the title of
// the page shown. The name becomes the suffix of the test's name.
struct CredentialsCase {
  const char* name;
  CredentialsAnswer answer;
  bool right_password;
  int status;
  const char* title;
};

class CredentialsTest : public AuthTest, public ::testing::WithParamInterface<CredentialsCase> {};

TEST_P(CredentialsTest, ServerAnswersWhatTheEmbedderGave) {
  const ServerCredentials& credentials = servers().credentials();
  auth_->credentials_answer = GetParam().answer;
  // The answer and the credentials are set before Open, because the question comes on another
  // thread once the load has begun.
  auth_->user = credentials.user;
  auth_->password = GetParam().right_password ? credentials.password : "wrong";
  const std::string url = servers().Url("http", "/auth/basic");
  ASSERT_TRUE(Open(url));
  ASSERT_TRUE(WaitForViewTitle(GetParam().title)) << ::testing::PrintToString(client_->events()) << ViewTitle();
  EXPECT_TRUE(WaitForEvent("end " + std::to_string(GetParam().status)));
  const std::string host_port = "127.0.0.1:" + std::to_string(servers().Port("http"));
  ASSERT_FALSE(auth_->asked().empty());
  // The whole question is compared: the proxy flag, the origin, host and port, realm, scheme and
  // the thread it came on. Only the first one is checked, so further questions would not fail the
  // test.
  EXPECT_EQ(auth_->asked().front(),
            "credentials proxy=0 http://" + host_port + " " + host_port + " korvel-test basic @io");
  // Holds for the 401 cases too: a refused login still ends as a page with a status, not as a
  // failed load.
  EXPECT_TRUE(client_->WithPrefix("error ").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CredentialsTest,
    ::testing::Values(CredentialsCase{"Given", CredentialsAnswer::kGive, true, 200, "Authenticated"},
                      CredentialsCase{"Declined", CredentialsAnswer::kDecline, true, 401, "Authentication required"},
                      CredentialsCase{"Cancelled", CredentialsAnswer::kCancel, true, 401, "Authentication required"}),
    [](const ::testing::TestParamInfo<CredentialsCase>& info) { return info.param.name; });

class AuthenticationTest : public AuthTest {};

TEST_F(AuthenticationTest, AnswerAfterWebKitGaveUpTheRequestIsDropped) {
  // The client holds on to the callback instead of answering, so the test decides when the answer
  // comes.
  auth_->credentials_answer = CredentialsAnswer::kKeep;
  const std::string url = servers().Url("http", "/auth/basic");
  CefRefPtr<CefBrowser> browser = Open(url);
  ASSERT_TRUE(browser);
  // Loading the next page before the question has arrived would leave no callback to answer late.
  ASSERT_TRUE(PumpUntil([&] { return auth_->kept_callback() != nullptr; }, kPatience));
  // Another page replaces the waiting one; WebKit gives up its request.
  const std::string next = servers().Url("http", "/page?title=Next");
  browser->GetMainFrame()->LoadURL(next);
  ASSERT_TRUE(WaitForViewTitle("Next"));
  // The credentials are the right ones, so an answer that still reached the server would show up
  // as the title "Authenticated".
  auth_->kept_callback()->Continue(servers().credentials().user, servers().credentials().password);
  // A second page load shows the answer went nowhere in between.
  browser->GetMainFrame()->LoadURL(servers().Url("http", "/page?title=Later"));
  ASSERT_TRUE(WaitForViewTitle("Later"));
  EXPECT_FALSE(client_->Saw("title Authenticated"));
  EXPECT_EQ(auth_->asked().size(), 1u);
}

TEST_F(AuthenticationTest, BrowserClosedWhileTheEmbedderDecides) {
  auth_->credentials_answer = CredentialsAnswer::kKeep;
  CefRefPtr<CefBrowser> browser = Open(servers().Url("http", "/auth/basic"));
  ASSERT_TRUE(browser);
  ASSERT_TRUE(PumpUntil([&] { return auth_->kept_callback() != nullptr; }, kPatience));
  browser->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(WaitForEvent("before close"));
  // Answered late, then dropped: neither reaches a request or view that is gone.
  auth_->kept_callback()->Continue("late", "answer");
  // The test's own reference goes first, so that it cannot be what keeps a view alive while the
  // count is awaited.
  browser = nullptr;
  EXPECT_TRUE(PumpUntil([] { return korvel::webkit::LiveWebViews() == 0; }, kPatience));
}

// Every request goes through the authenticating proxy named on the engine's
// command line.
class ProxyTest : public AuthTest {
 protected:
  // SetUp calls this before the base SetUp. The suite's servers have been started by then, so the
  // proxy's port is known.
  std::wstring EngineCommandLine() override {
    return L"korvel --proxy-server=127.0.0.1:" + std::to_wstring(servers().Port("proxy"));
  }
};

TEST_F(ProxyTest, ProxyChallengeIsAnsweredWithTheProxysCredentials) {
  const ServerCredentials& credentials = servers().credentials();
  auth_->credentials_answer = CredentialsAnswer::kGive;
  auth_->user = credentials.proxy_user;
  auth_->password = credentials.proxy_password;
  ASSERT_TRUE(Open(servers().Url("http", "/page?title=Via%20proxy")));
  ASSERT_TRUE(WaitForViewTitle("Via proxy"));
  EXPECT_TRUE(WaitForEvent("end 200"));
  const std::vector<std::string> asked = auth_->asked();
  ASSERT_FALSE(asked.empty());
  const std::string proxy = "127.0.0.1:" + std::to_string(servers().Port("proxy"));
  // Searching backwards from position 0 matches only at the start of the text. The origin between
  // this prefix and the proxy's address is left unchecked.
  EXPECT_EQ(asked.front().rfind("credentials proxy=1 ", 0), 0u) << asked.front();
  EXPECT_NE(asked.front().find(" " + proxy + " korvel-proxy basic @io"), std::string::npos) << asked.front();
}

TEST_F(ProxyTest, DeclinedProxyChallengeLeavesTheProxysRefusal) {
  auth_->credentials_answer = CredentialsAnswer::kDecline;
  ASSERT_TRUE(Open(servers().Url("http", "/page?title=Via%20proxy")));
  // Either ending is accepted here, a page with a status or a load error; the checks below rule
  // out only the success status and the page behind the proxy.
  ASSERT_TRUE(WaitForLoadOutcome());
  EXPECT_FALSE(client_->Saw("end 200"));
  EXPECT_NE(ViewTitle(), "Via proxy");
  ASSERT_FALSE(auth_->asked().empty());
  EXPECT_EQ(auth_->asked().front().rfind("credentials proxy=1 ", 0), 0u);
}

}  // namespace
}  // namespace korvel::testing
