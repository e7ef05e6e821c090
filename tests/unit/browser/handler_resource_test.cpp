// Requests pass the resource hooks unchanged; only the external scheme is
// handed to the operating system. Alerts survive any message text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser/diagnostics.h"
#include "korvel/sim/records.h"
#include "unit/browser/handler_fixture.h"

namespace browser_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using ResourceTest = HandlerTest;

// Opening the page and then asking for the image should leave two kinds of request in the record,
// a navigation and a subresource, and the same expectations are applied to both.
TEST_F(ResourceTest, EveryRequestContinuesUnchangedOnTheIoThread) {
  korvel::sim::SetSite("https://a.test/", korvel::sim::SiteEntry::Page("<title>A</title>"));
  korvel::sim::SetSite("https://a.test/x.png", korvel::sim::SiteEntry::Page("png"));
  CefRefPtr<CefBrowser> browser = OpenBrowser("https://a.test/");
  ASSERT_TRUE(browser);
  auto ticket = korvel::sim::RequestResource(browser, nullptr, "https://a.test/x.png", RT_IMAGE);
  RunLoop();
  ASSERT_TRUE(ticket.done());
  const std::vector<korvel::sim::ResourceRequestRecord> requests = korvel::sim::Record(browser).resource_requests;
  // Without this lower bound an empty record would skip the loop and the test would pass having
  // checked nothing. Two covers the page and the image.
  ASSERT_GE(requests.size(), 2u);
  for (const korvel::sim::ResourceRequestRecord& request : requests) {
    SCOPED_TRACE(request.url);
    EXPECT_TRUE(request.on_io_thread);
    EXPECT_TRUE(request.had_resource_request_handler);
    EXPECT_FALSE(request.disable_default_handling);
    EXPECT_EQ(request.before_load, RV_CONTINUE);
    EXPECT_FALSE(request.served_by_resource_handler);
    EXPECT_FALSE(request.response_filtered);
    EXPECT_EQ(request.status, UR_SUCCESS);
  }
}

TEST_F(ResourceTest, OnlyTheLowerCaseExternalSchemeGoesToTheSystem) {
  CefRefPtr<CefBrowser> browser = OpenBrowser("");
  ASSERT_TRUE(browser);
  // This drives a real navigation through the engine, while the table further down calls the hook
  // directly, so refusals can be checked without loading anything.
  browser->GetMainFrame()->LoadURL("spotify:track:1");
  RunLoop();
  EXPECT_THAT(korvel::sim::UrlsHandedToOs(), ElementsAre("spotify:track:1"));

  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {{"spotify:track:1", true}, {"SPOTIFY:track:1", false}, {"https://a.test/", false}};
  for (const Case& c : cases) {
    CefRefPtr<CefRequest> request = CefRequest::Create();
    request->SetURL(c.url);
    // Starts as false for each case, so a true result can come only from the handler. For the
    // refused rows, leaving the flag alone and clearing it look the same.
    bool allow = false;
    handler_->OnProtocolExecution(browser, browser->GetMainFrame(), request, allow);
    EXPECT_EQ(allow, c.allowed) << c.url;
  }
}

using AlertTest = HandlerTest;

// Backslash and single quote are the characters that gain a backslash. The message \' (two
// characters) must become \\\' (four): escaping the quote first and the backslashes second would
// give \\\\' and end the string early. A newline is passed through raw, which JavaScript does not
// allow inside a quoted string, so that script is recorded but no alert appears.
TEST_F(AlertTest, ScriptsQuoteTheMessageAndTheEngineShowsItExactlyOrNotAtAll) {
  struct Case {
    std::string message;
    std::string script;
    bool shown;
  };
  const Case cases[] = {
      {"It's done", "alert('It\\'s done');", true},
      {"a\\b", "alert('a\\\\b');", true},
      {"\\'", "alert('\\\\\\'');", true},
      {"say \"hi\" </script>", "alert('say \"hi\" </script>');", true},
      {"two\nlines", "alert('two\nlines');", false},
  };
  korvel::sim::SetSite("https://a.test/", korvel::sim::SiteEntry::Page("<title>A</title>"));
  CefRefPtr<CefBrowser> browser = OpenBrowser("https://a.test/");
  ASSERT_TRUE(browser);
  // Records accumulate over the browser's life, so the checks compare against these counts and
  // move them forward after each case.
  size_t scripts = korvel::sim::Record(browser).scripts.size();
  size_t alerts = korvel::sim::Record(browser).alerts.size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    client::AlertInBrowser(browser, c.message);
    RunLoop();
    const korvel::sim::BrowserRecord record = korvel::sim::Record(browser);
    // Fatal on a mismatch, because back() below needs a non-empty list.
    ASSERT_EQ(record.scripts.size(), scripts + 1);
    EXPECT_EQ(record.scripts.back().code, c.script);
    EXPECT_EQ(record.scripts.back().script_url, "https://a.test/");
    EXPECT_EQ(record.scripts.back().start_line, 0);
    if (c.shown) {
      ASSERT_EQ(record.alerts.size(), alerts + 1);
      EXPECT_EQ(record.alerts.back(), c.message);
    } else {
      EXPECT_EQ(record.alerts.size(), alerts);
    }
    scripts = record.scripts.size();
    alerts = record.alerts.size();
  }
}

}  // namespace
}  // namespace browser_test
