// Load failures shown as pages, and the navigation and link policies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser/diagnostics.h"
#include "korvel/sim/records.h"
#include "unit/browser/handler_fixture.h"
#include "unit/browser/page_decoding.h"

namespace browser_test {
namespace {

using ::testing::IsEmpty;

// The documents of `browser` that are generated pages, decoded.
std::vector<std::string> ErrorPagesOf(CefRefPtr<CefBrowser> browser, bool main_frame) {
  std::vector<std::string> pages;
  for (const korvel::sim::LoadedDocument& doc : korvel::sim::Record(browser).documents) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. Ordinary addresses are left out, which lets an empty result mean that no error page
    // was shown.
    if (doc.main_frame == main_frame && doc.url.rfind("data:", 0) == 0) {
      pages.push_back(DecodeDataUri(doc.url));
    }
  }
  return pages;
}

class LoadErrorTest : public HandlerTest {
 protected:
  // Opens the browser first and navigates afterwards, so the navigation under test is a separate
  // step on an existing main frame. The loop runs before returning, so callers can read the
  // records at once. Null is returned when opening fails, for the caller's assertion to catch.
  CefRefPtr<CefBrowser> Navigate(const std::string& url) {
    CefRefPtr<CefBrowser> browser = OpenBrowser("");
    if (!browser) return nullptr;
    browser->GetMainFrame()->LoadURL(url);
    RunLoop();
    return browser;
  }
};

TEST_F(LoadErrorTest, NameNotResolvedShowsTheErrorLineAndTheEscapedText) {
  korvel::sim::SetSite("https://gone.test/",
                       korvel::sim::SiteEntry::NetError(ERR_NAME_NOT_RESOLVED, "host <gone> & \"away\""));
  CefRefPtr<CefBrowser> browser = Navigate("https://gone.test/");
  ASSERT_TRUE(browser);
  // The error line joins the symbolic name and the number, and the engine's text has its angle
  // brackets, ampersand and double quotes turned into entities. Exactly one page is expected, so
  // showing the error twice would fail too.
  EXPECT_THAT(ErrorPagesOf(browser, true),
              ::testing::ElementsAre(ErrorPage("https://gone.test/", "ERR_NAME_NOT_RESOLVED (-105)",
                                               "host &lt;gone&gt; &amp; &quot;away&quot;")));
}

TEST_F(LoadErrorTest, AbortsAndExternalSchemeFailuresShowNothing) {
  struct Case {
    const char* url;
    cef_errorcode_t error;
  };
  // The two cases are silent for different reasons: an abort is ignored because of its error code,
  // while the unknown scheme is ignored only together with a matching address. The next test shows
  // the same code producing a page.
  const Case cases[] = {{"https://stopped.test/", ERR_ABORTED}, {"spotify:track:1", ERR_UNKNOWN_URL_SCHEME}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    korvel::sim::SetSite(c.url, korvel::sim::SiteEntry::NetError(c.error));
    CefRefPtr<CefBrowser> browser = Navigate(c.url);
    ASSERT_TRUE(browser);
    EXPECT_THAT(ErrorPagesOf(browser, true), IsEmpty());
    // Closing between the cases keeps the documents of one out of the next, which opens a browser
    // of its own.
    CloseAll();
    delegate_.ForgetBrowsers();
  }
}

TEST_F(LoadErrorTest, UnknownSchemeOutsideTheExternalPrefixIsNamedInAPage) {
  korvel::sim::SetSite("https://a.test/", korvel::sim::SiteEntry::Page("<title>A</title>"));
  CefRefPtr<CefBrowser> browser = Navigate("https://a.test/");
  ASSERT_TRUE(browser);
  // The engine reports the failure while the frame still shows its page.
  handler_->OnLoadError(browser, browser->GetMainFrame(), ERR_UNKNOWN_URL_SCHEME, "x", "SPOTIFY:track:1");
  RunLoop();
  EXPECT_THAT(ErrorPagesOf(browser, true),
              ::testing::ElementsAre(ErrorPage("SPOTIFY:track:1", "ERR_UNKNOWN_URL_SCHEME (-302)", "x")));
}

TEST_F(LoadErrorTest, AFailingSubFrameReplacesOnlyThatFrame) {
  // Only the host page is registered. The inner address has no entry, and the simulator answers it
  // with a name resolution failure and its own text, which the expected page repeats.
  korvel::sim::SetSite("https://host.test/",
                       korvel::sim::SiteEntry::Page("<title>Host</title><iframe name=\"bad\" src=\"https://bad.test/\"></iframe>"));
  CefRefPtr<CefBrowser> browser = Navigate("https://host.test/");
  ASSERT_TRUE(browser);
  EXPECT_THAT(ErrorPagesOf(browser, true), IsEmpty());
  EXPECT_THAT(ErrorPagesOf(browser, false),
              ::testing::ElementsAre(ErrorPage("https://bad.test/", "ERR_NAME_NOT_RESOLVED (-105)",
                                               "net::ERR_NAME_NOT_RESOLVED")));
  // The main frame must keep its address; an error page sent to the browser's main frame instead
  // of the failing one would change it.
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), "https://host.test/");
}

TEST_F(LoadErrorTest, HostileUrlAndTextAreShownAsTextAndRunNothing) {
  // The address and the text carry script tags, both kinds of quotes, an ampersand and characters
  // outside ASCII, because both end up inside generated markup.
  const std::string url = "https://evil.test/?q=<script>alert('x')</script>&\"\xc3\xa9";
  const std::string text = "<script>alert(\"boom\")</script> & '\xe2\x9c\x93'";
  // Passing null for the browser and the frame proves that the abort check comes before either is
  // used.
  handler_->OnLoadError(nullptr, nullptr, ERR_ABORTED, text, url);  // Aborts touch nothing.
  CefRefPtr<CefBrowser> browser = OpenBrowser("");
  ASSERT_TRUE(browser);
  handler_->OnLoadError(browser, browser->GetMainFrame(), ERR_FAILED, text, url);
  RunLoop();
  const std::vector<std::string> pages = ErrorPagesOf(browser, true);
  ASSERT_EQ(pages.size(), 1u);
  // Looks for the opening of a raw tag anywhere in the page, so markup from the address and from
  // the text is caught alike. The two checks after it make sure both were escaped and not simply
  // left out.
  EXPECT_EQ(pages[0].find("<script"), std::string::npos);
  EXPECT_NE(pages[0].find(client::HtmlEscape(text)), std::string::npos);
  EXPECT_NE(pages[0].find("&lt;script&gt;alert(&#39;x&#39;)"), std::string::npos);
  const korvel::sim::BrowserRecord record = korvel::sim::Record(browser);
  // Escaped markup in the page is one half of the proof; the simulator's record of scripts and
  // alerts shows that nothing ran either.
  EXPECT_THAT(record.scripts, IsEmpty());
  EXPECT_THAT(record.alerts, IsEmpty());
}

using NavigationPolicyTest = HandlerTest;

TEST_F(NavigationPolicyTest, OnlyNewTabDispositionsAreCancelled) {
  CefRefPtr<CefBrowser> browser = OpenBrowser("");
  ASSERT_TRUE(browser);
  struct Case {
    cef_window_open_disposition_t disposition;
    bool cancelled;
  };
  const Case cases[] = {{WOD_UNKNOWN, false},         {WOD_CURRENT_TAB, false},
                        {WOD_SINGLETON_TAB, false},   {WOD_NEW_FOREGROUND_TAB, true},
                        {WOD_NEW_BACKGROUND_TAB, true}, {WOD_NEW_POPUP, false},
                        {WOD_NEW_WINDOW, false},      {WOD_SAVE_TO_DISK, false},
                        {WOD_OFF_THE_RECORD, false},  {WOD_IGNORE_ACTION, false}};
  // The handler is called directly for each disposition, and true means that the engine must not
  // open the address. Only the foreground and background tab values are cancelled.
  for (const Case& c : cases) {
    EXPECT_EQ(handler_->OnOpenURLFromTab(browser, browser->GetMainFrame(), "https://b.test/", c.disposition, true),
              c.cancelled)
        << "disposition " << c.disposition;
  }
  // One disposition is also sent through the simulated engine, to show that the returned value
  // really stops the navigation.
  auto ticket = korvel::sim::OpenLink(browser, nullptr, "https://b.test/", WOD_NEW_BACKGROUND_TAB);
  RunLoop();
  EXPECT_TRUE(ticket.value().cancelled);
  EXPECT_FALSE(ticket.value().navigated);
}

TEST_F(NavigationPolicyTest, TheDelegateMayCancelANavigation) {
  korvel::sim::SetSite("https://a.test/", korvel::sim::SiteEntry::Page("<title>A</title>"));
  // The delegate must hear the request in both rounds, exactly once; its answer decides only
  // whether the main frame ends up at the address.
  for (const bool cancel : {false, true}) {
    delegate_.cancel_navigation = cancel;
    CefRefPtr<CefBrowser> browser = OpenBrowser("");
    ASSERT_TRUE(browser);
    delegate_.ClearEvents();
    browser->GetMainFrame()->LoadURL("https://a.test/");
    RunLoop();
    EXPECT_THAT(delegate_.events("NavigationRequested"),
                ::testing::ElementsAre("NavigationRequested https://a.test/ @ui"));
    // Comparing the match with !cancel checks both directions: an allowed load has to arrive, and
    // a cancelled one must not.
    EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString() == "https://a.test/", !cancel);
    CloseAll();
    delegate_.ForgetBrowsers();
  }
  // With no delegate to ask, navigation is allowed, and neither the browser nor the frame needs to
  // be valid for that answer.
  CefRefPtr<client::ClientHandler> alone(new client::ClientHandler(nullptr));
  CefRefPtr<CefBrowser> none;
  EXPECT_FALSE(alone->OnBeforeBrowse(none, nullptr, CefRequest::Create(), true, false));
}

}  // namespace
}  // namespace browser_test
