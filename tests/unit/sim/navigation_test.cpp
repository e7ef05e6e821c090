/*
 * Checks what the client is told when a frame loads a URL, and what the browser holds afterwards.
 * Pages are registered with SetSite, a load is queued with LoadURL, and RunLoop carries it out
 * while the client records its callbacks as text lines. The tests compare those lines, whole or
 * filtered, with the expected sequence and then look at the frames, the history or the engine's
 * own record. A parameterised suite runs different kinds of URL through the same path and compares
 * only title, end and error lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"
#include "unit/sim/sim_fixture.h"
#include "win32/paths.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class NavigationTest : public SimTest {
 protected:
  // A browser without a document, its events cleared.
  CefRefPtr<CefBrowser> BlankBrowser() {
    // The loop must run before the events are cleared, otherwise events of the creation would turn
    // up in the sequence a test compares.
    CefRefPtr<CefBrowser> browser = CreateBrowser(client_.get(), "");
    RunLoop();
    client_->ClearEvents();
    return browser;
  }

  // Runs the queued navigation to its end, so the caller can read events and frames directly
  // afterwards.
  void Load(CefRefPtr<CefBrowser> browser, const std::string& url) {
    browser->GetMainFrame()->LoadURL(url);
    RunLoop();
  }
};

TEST_F(NavigationTest, SuccessfulLoadReportsEveryStepInOrderOnItsThread) {
  korvel::sim::SetSite("https://a.test/", korvel::sim::SiteEntry::Page("<html><title>A</title></html>"));
  CefRefPtr<CefBrowser> browser = BlankBrowser();
  Load(browser, "https://a.test");
  // The whole unfiltered list is compared, so an extra or misplaced callback fails too. The
  // resource callbacks run on the IO thread and finish before the loading state changes on the UI
  // thread. The count of 29 bytes is the length of the page: 6 for <html>, 7 + 1 + 8 for the title
  // element and 7 for </html>.
  EXPECT_THAT(client_->events(),
              ElementsAre("OnSetFocus navigation @ui", "OnBeforeBrowse main https://a.test/ @ui",
                          "GetResourceRequestHandler https://a.test/ navigation=true @io",
                          "OnBeforeResourceLoad https://a.test/ @io", "GetResourceHandler https://a.test/ @io",
                          "OnResourceLoadComplete https://a.test/ status=1 error=0 bytes=29 @io",
                          "OnLoadingStateChange true back=false forward=false @ui", "OnLoadStart main tt=1 @ui",
                          "OnAddressChange main https://a.test/ @ui", "OnTitleChange A @ui",
                          "OnLoadEnd main 200 @ui", "OnLoadingStateChange false back=false forward=false @ui"));
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), "https://a.test/");
  const korvel::sim::BrowserRecord record = korvel::sim::Record(browser);
  ASSERT_EQ(record.documents.size(), 1u);
  EXPECT_EQ(record.documents[0].html, "<html><title>A</title></html>");
  EXPECT_TRUE(record.documents[0].main_frame);
}

TEST_F(NavigationTest, FailedLoadCommitsTheFailedAddressAndReportsTheError) {
  CefRefPtr<CefBrowser> browser = BlankBrowser();
  // This host was not registered with SetSite, which the simulation treats as a name that does not
  // resolve.
  Load(browser, "https://nowhere.test/x");
  EXPECT_THAT(client_->events({"OnLoad", "OnAddress", "OnTitle", "OnResourceLoadComplete"}),
              ElementsAre("OnResourceLoadComplete https://nowhere.test/x status=4 error=-105 bytes=0 @io",
                          "OnLoadingStateChange true back=false forward=false @ui", "OnLoadStart main tt=1 @ui",
                          "OnAddressChange main https://nowhere.test/x @ui", "OnTitleChange https://nowhere.test/x @ui",
                          "OnLoadError main -105 net::ERR_NAME_NOT_RESOLVED https://nowhere.test/x @ui",
                          "OnLoadingStateChange false back=false forward=false @ui"));
  // A failed load still moves the frame to the requested address and uses it as title, but no
  // document is recorded for it.
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), "https://nowhere.test/x");
  EXPECT_THAT(korvel::sim::Record(browser).documents, IsEmpty());
}

TEST_F(NavigationTest, OnBeforeBrowseCancellingStopsEverythingElse) {
  // Must be set before the load. The navigation then ends on the UI thread, with no request on the
  // IO thread and no change of address.
  client_->answers.cancel_browse = true;
  korvel::sim::SetSite("https://a.test/", korvel::sim::SiteEntry::Page("<title>A</title>"));
  CefRefPtr<CefBrowser> browser = BlankBrowser();
  Load(browser, "https://a.test/");
  EXPECT_THAT(client_->events(),
              ElementsAre("OnSetFocus navigation @ui", "OnBeforeBrowse main https://a.test/ @ui"));
  EXPECT_TRUE(browser->GetMainFrame()->GetURL().empty());
}

// One row of the URL table. The text fields may contain placeholders that Substitute fills in, and
// the expected lines leave out the thread suffix, which the test appends.
struct OutcomeCase {
  const char* name;
  std::string url;  // "{file}" stands for an existing HTML file's drive path.
  std::vector<std::string> expected;  // Title, end or error lines.
};

// Adds the pages and the file that the table refers to. They are set up again for each row, since
// every parameter runs as a separate test with its own fixture.
class NavigationOutcomeTest : public NavigationTest, public ::testing::WithParamInterface<OutcomeCase> {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    // The line break and outer spaces are there for the row TitleIsCollapsed, which expects "Two
    // words".
    korvel::sim::SetSite("https://titled.test/", korvel::sim::SiteEntry::Page("<title> Two\n words </title>"));
    korvel::sim::SetSite("https://untitled.test/", korvel::sim::SiteEntry::Page("<p>no title</p>"));
    korvel::sim::SetSite("https://gone.test/", korvel::sim::SiteEntry::Page("<title>Gone</title>", 404));
    korvel::sim::SetSite("https://refused.test/",
                         korvel::sim::SiteEntry::NetError(ERR_CONNECTION_REFUSED, "refused here"));
    file_ = dir_ / "korvel sim page.htm";
    std::ofstream(file_) << "<title>From disk</title>";
  }

  // Fills in both placeholders: {file} becomes the drive path with backslashes, {file_url} the
  // same path as a URL. For the URL, backslashes turn into slashes and spaces into %20, so the
  // file name ends up as "korvel%20sim%20page.htm". Neither placeholder contains the other,
  // because the closing brace is part of the key, so their order does not matter.
  std::string Substitute(std::string text) const {
    const std::string drive_path = win32::WideToUtf8(win32::ToWindowsPath(file_.string()));
    std::string file_url = "file:///" + drive_path;
    for (char& c : file_url) c = c == '\\' ? '/' : c;
    for (size_t at; (at = file_url.find(' ')) != std::string::npos;) file_url.replace(at, 1, "%20");
    for (const auto& [key, value] : {std::pair{std::string("{file}"), drive_path},
                                     std::pair{std::string("{file_url}"), file_url}}) {
      // Searches from the start after each replacement, which ends only because the inserted path
      // does not itself contain the placeholder.
      for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    }
    return text;
  }

  // Private to this test: cases run in parallel processes.
  korvel::testing::TempDir dir_{"korvel-sim-page"};
  std::filesystem::path file_;
};

TEST_P(NavigationOutcomeTest, ReportsTheOutcomeOfTheUrl) {
  const OutcomeCase& c = GetParam();
  CefRefPtr<CefBrowser> browser = BlankBrowser();
  Load(browser, Substitute(c.url));
  std::vector<std::string> expected;
  // The expected lines need the same substitution as the URL, since a title or an error can show
  // the address. The three kinds of event compared here come on the UI thread, hence the fixed
  // suffix.
  for (const std::string& line : c.expected) expected.push_back(Substitute(line) + " @ui");
  EXPECT_THAT(client_->events({"OnTitleChange", "OnLoadEnd", "OnLoadError"}), ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Urls, NavigationOutcomeTest,
    ::testing::Values(
        OutcomeCase{"TitleIsCollapsed", "https://TITLED.test", {"OnTitleChange Two words", "OnLoadEnd main 200"}},
        OutcomeCase{"NoTitleShowsTheUrl",
                    "https://untitled.test/",
                    {"OnTitleChange https://untitled.test/", "OnLoadEnd main 200"}},
        OutcomeCase{"HttpStatusIsPassedOn", "https://gone.test/", {"OnTitleChange Gone", "OnLoadEnd main 404"}},
        OutcomeCase{"TableNetError",
                    "https://refused.test/",
                    {"OnTitleChange https://refused.test/", "OnLoadError main -102 refused here https://refused.test/"}},
        OutcomeCase{"UnknownHostIsNotResolved",
                    "http://unknown.test/page",
                    {"OnTitleChange http://unknown.test/page",
                     "OnLoadError main -105 net::ERR_NAME_NOT_RESOLVED http://unknown.test/page"}},
        OutcomeCase{"DataBase64",
                    "data:text/html;base64,PHRpdGxlPkRhdGE8L3RpdGxlPg==",
                    {"OnTitleChange Data", "OnLoadEnd main 200"}},
        OutcomeCase{"DataPercentEncodedBase64",
                    "data:text/html;base64,PHRpdGxlPkRhdGE8L3RpdGxlPg%3D%3D",
                    {"OnTitleChange Data", "OnLoadEnd main 200"}},
        OutcomeCase{"DataPercent",
                    "data:text/html,%3Ctitle%3EA%20%26amp%3B%20B%3C%2Ftitle%3E",
                    {"OnTitleChange A & B", "OnLoadEnd main 200"}},
        OutcomeCase{"DataPlainTextHasNoTitle", "data:,hello", {"OnTitleChange data:,hello", "OnLoadEnd main 200"}},
        OutcomeCase{"DataWithoutCommaIsInvalid",
                    "data:text/html",
                    {"OnTitleChange data:text/html", "OnLoadError main -300 net::ERR_INVALID_URL data:text/html"}},
        OutcomeCase{"DrivePathReadsTheFile", "{file}", {"OnTitleChange From disk", "OnLoadEnd main 200"}},
        OutcomeCase{"FileUrlReadsTheFile", "{file_url}", {"OnTitleChange From disk", "OnLoadEnd main 200"}},
        OutcomeCase{"MissingFileOnDriveZ",
                    "Z:\\no\\such\\page.htm",
                    {"OnTitleChange file:///Z:/no/such/page.htm",
                     "OnLoadError main -6 net::ERR_FILE_NOT_FOUND file:///Z:/no/such/page.htm"}},
        OutcomeCase{"OtherDrivesDoNotExist",
                    "C:\\page.htm",
                    {"OnTitleChange file:///C:/page.htm",
                     "OnLoadError main -6 net::ERR_FILE_NOT_FOUND file:///C:/page.htm"}},
        OutcomeCase{"AboutBlankIsEmpty", "about:blank", {"OnTitleChange about:blank", "OnLoadEnd main 200"}}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST_F(NavigationTest, UnknownSchemeAsksForProtocolExecutionThenFails) {
  struct Case {
    bool allow;
    std::vector<std::string> handed_to_os;
  };
  // Both rows expect the same callbacks and the same error -302. The client's permission changes
  // only whether the URL is handed to the operating system.
  for (const Case& c : {Case{false, {}}, Case{true, {"spotify:track:1"}}}) {
    korvel::sim::Reset();
    client_->answers.allow_os_execution = c.allow;
    CefRefPtr<CefBrowser> browser = BlankBrowser();
    Load(browser, "spotify:track:1");
    // The filter also asks for OnBeforeResourceLoad, although none is expected: its absence shows
    // that no resource request was made for the unknown scheme.
    EXPECT_THAT(client_->events({"OnProtocolExecution", "OnBeforeResourceLoad", "OnLoadError"}),
                ElementsAre("OnProtocolExecution spotify:track:1 @io",
                            "OnLoadError main -302 net::ERR_UNKNOWN_URL_SCHEME spotify:track:1 @ui"));
    EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), "spotify:track:1");
    EXPECT_EQ(korvel::sim::UrlsHandedToOs(), c.handed_to_os);
  }
}

TEST_F(NavigationTest, SubFramesLoadWithTheirOwnEventsBeforeTheMainFrameEnds) {
  korvel::sim::SetSite("https://host.test/",
                       korvel::sim::SiteEntry::Page("<title>Host</title><iframe name=\"ok\" src=\"/inner\"></iframe>"
                                                    "<IFRAME src='https://bad.test/' name=bad></IFRAME>"));
  korvel::sim::SetSite("https://host.test/inner", korvel::sim::SiteEntry::Page("<title>Inner</title>inner"));
  CefRefPtr<CefBrowser> browser = BlankBrowser();
  Load(browser, "https://host.test/");
  // The frames load one after the other in page order, between the main frame's title and its
  // OnLoadEnd. A failing frame does not make the main load fail, and the title "Inner" is not
  // reported, since only the main frame's title is.
  EXPECT_THAT(client_->events({"OnLoad", "OnTitleChange"}),
              ElementsAre("OnLoadingStateChange true back=false forward=false @ui", "OnLoadStart main tt=1 @ui",
                          "OnTitleChange Host @ui", "OnLoadStart sub:ok tt=3 @ui", "OnLoadEnd sub:ok 200 @ui",
                          "OnLoadStart sub:bad tt=3 @ui",
                          "OnLoadError sub:bad -105 net::ERR_NAME_NOT_RESOLVED https://bad.test/ @ui",
                          "OnLoadEnd main 200 @ui", "OnLoadingStateChange false back=false forward=false @ui"));
  // The main frame and two sub-frames; the one whose load failed still counts.
  EXPECT_EQ(browser->GetFrameCount(), 3u);
  CefRefPtr<CefFrame> inner = browser->GetFrame(CefString("ok"));
  ASSERT_TRUE(inner);
  EXPECT_FALSE(inner->IsMain());
  EXPECT_EQ(inner->GetParent()->GetIdentifier(), browser->GetMainFrame()->GetIdentifier());
  EXPECT_EQ(inner->GetURL().ToString(), "https://host.test/inner");

  // Loading into the sub-frame replaces only its document.
  korvel::sim::SetSite("https://host.test/other", korvel::sim::SiteEntry::Page("other"));
  client_->ClearEvents();
  inner->LoadURL("https://host.test/other");
  RunLoop();
  EXPECT_THAT(client_->events({"OnLoadStart", "OnLoadEnd", "OnTitleChange"}),
              ElementsAre("OnLoadStart sub:ok tt=1 @ui", "OnLoadEnd sub:ok 200 @ui"));
  const korvel::sim::BrowserRecord record = korvel::sim::Record(browser);
  // Host page, inner page and the new one. The failed frame added no document, and the new
  // document is appended under the same frame identifier rather than replacing the earlier record.
  ASSERT_EQ(record.documents.size(), 3u);
  EXPECT_EQ(record.documents[2].url, "https://host.test/other");
  EXPECT_EQ(record.documents[2].frame_id, inner->GetIdentifier());
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), "https://host.test/");
}

TEST_F(NavigationTest, HistoryMovesBackAndForward) {
  korvel::sim::SetSite("https://one.test/", korvel::sim::SiteEntry::Page("<title>1</title>"));
  korvel::sim::SetSite("https://two.test/", korvel::sim::SiteEntry::Page("<title>2</title>"));
  CefRefPtr<CefBrowser> browser = BlankBrowser();
  Load(browser, "https://one.test/");
  Load(browser, "https://two.test/");
  // Two loads give two entries, with the second one current. After one step back there is nothing
  // further back, so the blank start does not count as an entry.
  EXPECT_TRUE(browser->CanGoBack());
  EXPECT_FALSE(browser->CanGoForward());
  client_->ClearEvents();
  browser->GoBack();
  RunLoop();
  // The longer filter "OnLoadingStateChange false" leaves out the line for the start of loading,
  // so only the final back and forward state is compared.
  EXPECT_THAT(client_->events({"OnLoadStart", "OnTitleChange", "OnLoadingStateChange false"}),
              ElementsAre("OnLoadStart main tt=" + std::to_string(TT_EXPLICIT | TT_FORWARD_BACK_FLAG) + " @ui",
                          "OnTitleChange 1 @ui", "OnLoadingStateChange false back=false forward=true @ui"));
  client_->ClearEvents();
  // Reloading keeps the position in the history: forward stays true, where a new navigation would
  // have been expected to drop the later entry.
  browser->Reload();
  RunLoop();
  EXPECT_THAT(client_->events({"OnLoadStart", "OnLoadingStateChange false"}),
              ElementsAre("OnLoadStart main tt=8 @ui", "OnLoadingStateChange false back=false forward=true @ui"));
}

}  // namespace
}  // namespace sim_test
