// The WebKit engine in the GTK display's windows, loading pages from a local
// server: what the client hears, in order, checked against what WebKit's
// view itself says (its URI, its title, its size, whether it still exists).
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "gui/support/pump.h"
#include "include/cef_browser.h"
#include "korvel/webkit/backend.h"
#include "webkit_fixture.h"

namespace {

using korvel::testing::Home;
using korvel::testing::kPatience;
using korvel::testing::PageServer;
using korvel::testing::PumpUntil;
using korvel::testing::StringProperty;
using korvel::testing::ViewOf;
using korvel::testing::WebKitBrowserTest;

TEST_F(WebKitBrowserTest, FirstPageIsAnnouncedLoadedAndShownInOrder) {
  const std::string url = server_.Url(PageServer::kPageOne);
  CefRefPtr<CefBrowser> browser = Open(url);
  ASSERT_TRUE(browser);
  EXPECT_FALSE(browser->IsPopup());
  EXPECT_GT(browser->GetIdentifier(), 0);
  EXPECT_TRUE(browser->IsSame(browser->GetHost()->GetBrowser()));
  EXPECT_TRUE(browser->GetMainFrame()->IsMain());
  EXPECT_EQ(::GetParent(browser->GetHost()->GetWindowHandle()), area_);
  ASSERT_TRUE(WaitForPage(PageServer::kPageOne, PageServer::kTitleOne));

  ASSERT_EQ(client_->Find("created"), 0);
  const int loading = client_->Find("loading 100");
  const int start = client_->Find("start");
  const int address = client_->Find("address " + url);
  const int end = client_->Find("end 200");
  const int title = client_->Find(std::string("title ") + PageServer::kTitleOne);
  ASSERT_GT(loading, 0);
  EXPECT_LT(loading, start);
  EXPECT_LT(start, address);
  EXPECT_LT(address, end);
  EXPECT_LT(start, title);
  EXPECT_TRUE(PumpUntil([&] { return client_->Saw("loading 000"); }, kPatience));
  EXPECT_TRUE(client_->WithPrefix("error").empty());
  EXPECT_EQ(client_->transitions().front() & TT_SOURCE_MASK, TT_EXPLICIT);
  EXPECT_EQ(server_.Requests().front(), PageServer::kPageOne);

  // What WebKit itself shows.
  GtkWidget* view = ViewOf(browser);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(StringProperty(view, "uri"), url);
  EXPECT_EQ(StringProperty(view, "title"), PageServer::kTitleOne);
  // The profile lives in the cache folder the settings named, not in the
  // user's home folders.
  EXPECT_TRUE(std::filesystem::exists(cache_ / "cache/WebKitCache"));
  // (The developer tools' own pages keep theirs under WebInspector, where
  // WebKit puts them; no page of a browser does.)
  for (auto entry = std::filesystem::recursive_directory_iterator(Home().path());
       entry != std::filesystem::recursive_directory_iterator(); ++entry) {
    if (entry->path().filename() == "WebInspector") {
      entry.disable_recursion_pending();
      continue;
    }
    EXPECT_NE(entry->path().filename(), "WebKitCache") << entry->path();
  }
}

TEST_F(WebKitBrowserTest, ViewFillsTheBrowserWindowAndFollowsItsSize) {
  CefRefPtr<CefBrowser> browser = Open(server_.Url(PageServer::kPageOne));
  ASSERT_TRUE(browser);
  ASSERT_TRUE(PumpUntil([&] { return ViewOf(browser) != nullptr; }, kPatience));
  GtkWidget* view = ViewOf(browser);
  auto allocated = [view](int width, int height) {
    GtkAllocation allocation;
    gtk_widget_get_allocation(view, &allocation);
    return allocation.width == width && allocation.height == height;
  };
  EXPECT_TRUE(PumpUntil([&] { return allocated(800, 560); }, kPatience));
  // Smaller, then larger again: the view follows both ways.
  for (const SIZE size : {SIZE{640, 300}, SIZE{760, 520}}) {
    ASSERT_TRUE(::MoveWindow(browser->GetHost()->GetWindowHandle(), 0, 0, size.cx, size.cy, TRUE));
    EXPECT_TRUE(PumpUntil([&] { return allocated(size.cx, size.cy); }, kPatience)) << size.cx << "x" << size.cy;
  }
}

struct FailedLoadCase {
  const char* name;
  bool refused;             // the refusing port, else a path of the server
  const char* path;
  const char* expected;     // the event the load ends with
  const char* not_expected;
};

class WebKitLoadOutcomeTest : public WebKitBrowserTest, public ::testing::WithParamInterface<FailedLoadCase> {};

TEST_P(WebKitLoadOutcomeTest, EndsWithTheStatusOrTheMappedError) {
  const FailedLoadCase& load = GetParam();
  const std::string url = load.refused ? server_.RefusedUrl() : server_.Url(load.path);
  const std::string expected = std::string(load.expected) + (load.refused ? " " + url : "");
  CefRefPtr<CefBrowser> browser = Open(url);
  ASSERT_TRUE(browser);
  ASSERT_TRUE(WaitForEvent(expected)) << ::testing::PrintToString(client_->events());
  ASSERT_TRUE(PumpUntil([&] { return client_->Saw("loading 000"); }, kPatience));
  EXPECT_FALSE(client_->Saw(load.not_expected));
  // The address bar shows what was asked for, whatever became of it.
  EXPECT_TRUE(client_->Saw("address " + url));
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), url);
  if (load.refused) {
    EXPECT_TRUE(client_->WithPrefix("end").empty());
  } else {
    EXPECT_TRUE(client_->WithPrefix("error").empty());
    EXPECT_EQ(StringProperty(ViewOf(browser), "uri"), url);
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, WebKitLoadOutcomeTest,
                         ::testing::Values(FailedLoadCase{"NotFound", false, "/missing", "end 404", "end 200"},
                                           FailedLoadCase{"Refused", true, "", "error -102", "end 200"}),
                         [](const ::testing::TestParamInfo<FailedLoadCase>& info) { return info.param.name; });

TEST_F(WebKitBrowserTest, SecondPageThenBackReturnsToTheFirst) {
  const std::string first = server_.Url(PageServer::kPageOne);
  const std::string second = server_.Url(PageServer::kPageTwo);
  CefRefPtr<CefBrowser> browser = Open(first);
  ASSERT_TRUE(browser);
  ASSERT_TRUE(WaitForPage(PageServer::kPageOne, PageServer::kTitleOne));
  EXPECT_FALSE(browser->CanGoBack());

  client_->Clear();
  browser->GetMainFrame()->LoadURL(second);
  ASSERT_TRUE(WaitForPage(PageServer::kPageTwo, PageServer::kTitleTwo));
  EXPECT_TRUE(client_->Saw("address " + second));
  EXPECT_TRUE(PumpUntil([&] { return browser->CanGoBack(); }, kPatience));
  EXPECT_FALSE(browser->CanGoForward());
  EXPECT_EQ(StringProperty(ViewOf(browser), "uri"), second);

  client_->Clear();
  browser->GoBack();
  ASSERT_TRUE(WaitForPage(PageServer::kPageOne, PageServer::kTitleOne)) << ::testing::PrintToString(client_->events());
  EXPECT_TRUE(client_->Saw("address " + first));
  EXPECT_TRUE(PumpUntil([&] { return browser->CanGoForward() && !browser->CanGoBack(); }, kPatience));
  EXPECT_NE(client_->transitions().back() & TT_FORWARD_BACK_FLAG, 0);
  GtkWidget* view = ViewOf(browser);
  EXPECT_EQ(StringProperty(view, "uri"), first);
  EXPECT_EQ(StringProperty(view, "title"), PageServer::kTitleOne);
}

TEST_F(WebKitBrowserTest, ScriptRunsInThePageAndZoomReachesTheView) {
  CefRefPtr<CefBrowser> browser = Open(server_.Url(PageServer::kPageOne));
  ASSERT_TRUE(browser);
  ASSERT_TRUE(WaitForPage(PageServer::kPageOne, PageServer::kTitleOne));
  // The page computes the title from its own state, so only a script that
  // really ran in this document can produce it.
  browser->GetMainFrame()->ExecuteJavaScript("document.title = 'Script at ' + location.pathname", "", 0);
  ASSERT_TRUE(WaitForEvent("title Script at /one")) << ::testing::PrintToString(client_->events());
  EXPECT_EQ(StringProperty(ViewOf(browser), "title"), "Script at /one");

  browser->GetHost()->SetZoomLevel(2.0);
  EXPECT_DOUBLE_EQ(browser->GetHost()->GetZoomLevel(), 2.0);
  double factor = 0;
  EXPECT_TRUE(PumpUntil(
      [&] {
        g_object_get(ViewOf(browser), "zoom-level", &factor, nullptr);
        return std::abs(factor - 1.44) < 1e-9;
      },
      kPatience))
      << factor;
}

// The page's view is made once its window painted its first frame: a window
// shows sooner than the engine starts. What the browser is asked meanwhile
// is kept, in order.
class WebKitFirstFrameTest : public WebKitBrowserTest {
 protected:
  // The host window has not painted yet: nothing was pumped since it was made.
  CefRefPtr<CefBrowser> OpenBeforeTheFirstFrame(const std::string& url) {
    CefWindowInfo info;
    info.SetAsChild(area_, RECT{0, 0, 800, 560});
    return CefBrowserHost::CreateBrowserSync(info, client_.get(), url, CefBrowserSettings(), nullptr, nullptr);
  }
};

TEST_F(WebKitFirstFrameTest, ViewWaitsForTheWindowsFirstFrameAndKeepsWhatWasAsked) {
  CefRefPtr<CefBrowser> browser = OpenBeforeTheFirstFrame(server_.Url(PageServer::kPageOne));
  ASSERT_TRUE(browser);
  EXPECT_EQ(ViewOf(browser), nullptr);
  EXPECT_EQ(korvel::webkit::LiveWebViews(), 0);
  // Asked before there is a view: the second address wins over the first,
  // and the zoom level holds for it.
  browser->GetHost()->SetZoomLevel(1.0);
  browser->GetMainFrame()->LoadURL(server_.Url(PageServer::kPageTwo));
  ASSERT_TRUE(WaitForPage(PageServer::kPageTwo, PageServer::kTitleTwo)) << ::testing::PrintToString(client_->events());
  ASSERT_NE(ViewOf(browser), nullptr);
  double factor = 0;
  g_object_get(ViewOf(browser), "zoom-level", &factor, nullptr);
  EXPECT_DOUBLE_EQ(factor, 1.2);
  EXPECT_EQ(StringProperty(ViewOf(browser), "uri"), server_.Url(PageServer::kPageTwo));
}

TEST_F(WebKitFirstFrameTest, PageInAWindowNeverShownStillLoads) {
  ::ShowWindow(top_, SW_HIDE);
  CefRefPtr<CefBrowser> browser = Open(server_.Url(PageServer::kPageOne));
  ASSERT_TRUE(browser);
  EXPECT_TRUE(WaitForPage(PageServer::kPageOne, PageServer::kTitleOne)) << ::testing::PrintToString(client_->events());
  EXPECT_FALSE(::IsWindowVisible(top_));
}

TEST_F(WebKitFirstFrameTest, BrowserClosedBeforeItsViewWasMadeNeverMakesOne) {
  CefRefPtr<CefBrowser> browser = OpenBeforeTheFirstFrame(server_.Url(PageServer::kPageOne));
  ASSERT_TRUE(browser);
  ASSERT_EQ(ViewOf(browser), nullptr);
  browser->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(WaitForEvent("before close")) << ::testing::PrintToString(client_->events());
  // Long enough for the window's first frame and the idle loop after it.
  PumpUntil([] { return false; }, std::chrono::milliseconds(500));
  EXPECT_EQ(korvel::webkit::LiveWebViews(), 0);
  EXPECT_TRUE(server_.Requests().empty());
}

enum class CloseWay { kCloseBrowser, kParentDestroyed, kEmbedderDestroysWindow };

struct CloseCase {
  const char* name;
  CloseWay way;
};

class WebKitCloseTest : public WebKitBrowserTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(WebKitCloseTest, EndsWithBeforeCloseAndTheViewGone) {
  const CloseWay way = GetParam().way;
  client_->SetEmbedderClosesWindow(way == CloseWay::kEmbedderDestroysWindow);
  CefRefPtr<CefBrowser> browser = Open(server_.Url(PageServer::kPageOne));
  ASSERT_TRUE(browser);
  ASSERT_TRUE(WaitForPage(PageServer::kPageOne, PageServer::kTitleOne));
  ASSERT_EQ(korvel::webkit::LiveWebViews(), 1);
  HWND window = browser->GetHost()->GetWindowHandle();
  client_->Clear();

  if (way == CloseWay::kParentDestroyed) {
    ::DestroyWindow(area_);
  } else {
    browser->GetHost()->CloseBrowser(false);
    ASSERT_TRUE(WaitForEvent("do close"));
    if (way == CloseWay::kEmbedderDestroysWindow) {
      // The engine waits for the embedder's window to go.
      korvel::testing::PumpFor(std::chrono::milliseconds(200));
      EXPECT_FALSE(client_->Saw("before close"));
      EXPECT_TRUE(::IsWindow(window));
      ::DestroyWindow(window);
    }
  }
  ASSERT_TRUE(WaitForEvent("before close")) << ::testing::PrintToString(client_->events());
  EXPECT_LT(client_->Find("do close"), client_->Find("before close"));
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_FALSE(client_->browser());
  EXPECT_TRUE(browser->GetHost()->TryCloseBrowser());
  EXPECT_FALSE(browser->GetMainFrame()->IsValid());
  EXPECT_TRUE(PumpUntil([] { return korvel::webkit::LiveWebViews() == 0; }, kPatience));
}

INSTANTIATE_TEST_SUITE_P(Ways, WebKitCloseTest,
                         ::testing::Values(CloseCase{"CloseBrowser", CloseWay::kCloseBrowser},
                                           CloseCase{"ParentDestroyed", CloseWay::kParentDestroyed},
                                           CloseCase{"EmbedderDestroysWindow", CloseWay::kEmbedderDestroysWindow}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

}  // namespace
