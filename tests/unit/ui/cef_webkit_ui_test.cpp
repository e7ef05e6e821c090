/*
 * Exercises the CCefWebkitUI control, both on its own and as the root of a kit window, with pages
 * served by the simulated engine. Most tests act on the control, run the message loop until it is
 * idle, and compare what the control reports with the engine's record of its browser. Page events
 * are checked through a mock callback, whose answers also decide whether popups and navigations go
 * ahead. The fixture owns that callback and the owner control, and ties both to the control before
 * its window opens.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "korvel/sim/page_events.h"
#include "korvel/sim/records.h"
#include "ui/cef_webkit_ui.h"
#include "unit/ui/engine_fixture.h"

using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

namespace {

// Without other instructions gmock returns false from the two bool methods, which lets the popup
// or navigation proceed.
class MockWebCallback : public CCefWebCallback {
 public:
  MOCK_METHOD(void, OnLoadStart, (CCefWebkitUI*, DuiLib::CControlUI*), (override));
  MOCK_METHOD(void, OnLoadEnd, (CCefWebkitUI*, DuiLib::CControlUI*, CefRefPtr<CefBrowser>), (override));
  MOCK_METHOD(void, OnSetAddress, (CCefWebkitUI*, DuiLib::CControlUI*, const std::wstring&), (override));
  MOCK_METHOD(void, OnSetTitle, (CCefWebkitUI*, DuiLib::CControlUI*, const std::wstring&), (override));
  MOCK_METHOD(bool, OnOpenNewUrl, (CCefWebkitUI*, DuiLib::CControlUI*, const std::wstring&), (override));
  MOCK_METHOD(bool, OnBeforeBrowse,
              (CCefWebkitUI*, DuiLib::CControlUI*, CefRefPtr<CefBrowser>, const std::wstring&), (override));
};

const char kPageUrl[] = "https://a.test/";
const wchar_t kPageUrlW[] = L"https://a.test/";

// A browser host control as the root of a kit window.
class WebkitTest : public ui_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The sub-frame is there on purpose: loading this page gives load events for two frames, which
    // PageEventsReachTheCallbackWithControlAndOwner counts.
    korvel::sim::SetSite(kPageUrl, korvel::sim::SiteEntry::Page(
                                       "<title>Host</title><iframe name=\"inner\" src=\"/inner\"></iframe>"));
    korvel::sim::SetSite("https://a.test/inner", korvel::sim::SiteEntry::Page("<title>Inner</title>"));
    korvel::sim::SetSite("https://b.test/", korvel::sim::SiteEntry::Page("<title>B</title>"));
  }
  // Opens the control with `url` as its url attribute (empty: none).
  CCefWebkitUI* OpenControl(const wchar_t* url) {
    auto* web = new CCefWebkitUI();
    if (url[0] != L'\0') web->SetAttribute(L"url", url);
    // Owner and callback are set before the window opens, because the first page's events already
    // arrive during OpenWindow.
    web->m_owner = &owner_;
    web->m_pCallback = &callback_;
    EXPECT_TRUE(OpenWindow(web));
    return web;
  }
  // Tests compare this number before and after an action: a reload of the same address raises it,
  // although the URL stays the same.
  size_t Documents(CCefWebkitUI* web) { return korvel::sim::Record(web->GetBrowser()).documents.size(); }

  DuiLib::CControlUI owner_;
  // Outlives the window, which may still report while it is torn down.
  NiceMock<MockWebCallback> callback_;
};

struct ZoomCase {
  int percent;
  bool accepted;
  int percent_after;
  // The engine's level is (percent - 100) / 25 in these cases: 25 gives -3, 100 gives 0, 150 gives
  // 2 and 500 gives 16.
  double level_after;
};

TEST_F(WebkitTest, ZoomAcceptsTwentyFiveToFiveHundredPercent) {
  const ZoomCase cases[] = {
      {24, false, 100, 0.0},
      {501, false, 100, 0.0},
      {25, true, 25, -3.0},
      {500, true, 500, 16.0},
      {150, true, 150, 2.0},
  };
  CCefWebkitUI* web = OpenControl(kPageUrlW);
  ASSERT_TRUE(web->GetBrowser());
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.percent);
    // Each case starts from 100, so a refused value such as 24 must leave 100 percent and level 0
    // behind, not the result of the previous case.
    ASSERT_TRUE(web->SetZoom(100));
    EXPECT_EQ(web->SetZoom(c.percent), c.accepted);
    win32::RunUntilIdle();
    EXPECT_EQ(web->GetZoomPercent(), c.percent_after);
    EXPECT_DOUBLE_EQ(korvel::sim::Record(web->GetBrowser()).zoom_level, c.level_after);
  }
}

// False has two meanings here. 110 is in range and is stored although there is no browser to apply
// it to; 24 is out of range and leaves the stored 110 alone.
TEST_F(WebkitTest, ZoomBeforeTheBrowserIsKeptButNotApplied) {
  CCefWebkitUI web;
  EXPECT_FALSE(web.SetZoom(110));
  EXPECT_EQ(web.GetZoomPercent(), 110);
  EXPECT_FALSE(web.SetZoom(24));
  EXPECT_EQ(web.GetZoomPercent(), 110);
}

TEST_F(WebkitTest, InterfaceNameIsCaseSensitive) {
  CCefWebkitUI web;
  EXPECT_EQ(web.GetInterface(L"CefWebkit"), &web);
  EXPECT_EQ(web.GetInterface(L"cefwebkit"), nullptr);
  EXPECT_EQ(web.GetInterface(L"CefWebkitUI"), nullptr);
  EXPECT_EQ(web.GetInterface(nullptr), nullptr);
}

TEST_F(WebkitTest, UrlWithoutBrowserIsEmptyEvenWithTheAttribute) {
  CCefWebkitUI web;
  web.SetAttribute(L"url", kPageUrlW);
  EXPECT_EQ(web.GetURL(), L"");
  EXPECT_EQ(web.GetHostWindow(), nullptr);
}

// The attribute only fills the gap: once LoadURL has given the page an address, that address wins.
TEST_F(WebkitTest, UrlFallsBackToTheAttributeWhileThePageReportsNone) {
  CCefWebkitUI* web = OpenControl(L"");
  ASSERT_TRUE(web->GetBrowser());
  web->SetAttribute(L"url", L"https://later.test/");
  EXPECT_EQ(web->GetURL(), L"https://later.test/");
  web->LoadURL(L"https://b.test/");
  win32::RunUntilIdle();
  EXPECT_EQ(web->GetURL(), L"https://b.test/");
}

TEST_F(WebkitTest, LoadUrlIgnoresEmptyAndNull) {
  CCefWebkitUI* web = OpenControl(kPageUrlW);
  const size_t before = Documents(web);
  web->LoadURL(L"");
  web->LoadURL(nullptr);
  win32::RunUntilIdle();
  EXPECT_EQ(Documents(web), before);
  EXPECT_EQ(web->GetURL(), kPageUrlW);
}

TEST_F(WebkitTest, PageEventsReachTheCallbackWithControlAndOwner) {
  MockWebCallback& callback = callback_;
  // gmock tries the newest matching expectation first, so these broad ones must be set before the
  // exact ones below. They absorb calls with other arguments.
  EXPECT_CALL(callback, OnSetAddress(_, _, _)).Times(::testing::AnyNumber());
  EXPECT_CALL(callback, OnBeforeBrowse(_, _, _, _)).Times(::testing::AnyNumber());
  // Main frame and the sub-frame.
  EXPECT_CALL(callback, OnLoadStart(_, &owner_)).Times(2);
  EXPECT_CALL(callback, OnLoadEnd(_, &owner_, _)).Times(2);
  EXPECT_CALL(callback, OnSetTitle(_, &owner_, std::wstring(L"Host")));
  EXPECT_CALL(callback, OnSetAddress(_, &owner_, std::wstring(kPageUrlW)));
  EXPECT_CALL(callback, OnBeforeBrowse(_, &owner_, _, std::wstring(kPageUrlW))).WillOnce(Return(false));
  CCefWebkitUI* web = OpenControl(kPageUrlW);
  ::testing::Mock::VerifyAndClearExpectations(&callback);
  // The control's pointer is known only now that OpenControl has returned, so from here on the
  // first argument can be checked too.
  EXPECT_CALL(callback, OnLoadStart(web, _)).Times(::testing::AnyNumber());
  EXPECT_CALL(callback, OnSetTitle(web, &owner_, std::wstring(L"B")));
  web->LoadURL(L"https://b.test/");
  win32::RunUntilIdle();
}

TEST_F(WebkitTest, CallbackAnswersDecidePopupsAndNavigations) {
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel);
    SetUp();
    MockWebCallback& callback = callback_;
    CCefWebkitUI* web = OpenControl(kPageUrlW);
    // Taken after the first page has loaded, so only the navigation below counts: the number must
    // stay when the callback answers true and grow by one when it answers false.
    const size_t before = Documents(web);
    EXPECT_CALL(callback, OnBeforeBrowse(web, &owner_, _, std::wstring(L"https://b.test/"))).WillOnce(Return(cancel));
    web->LoadURL(L"https://b.test/");
    win32::RunUntilIdle();
    EXPECT_EQ(Documents(web), cancel ? before : before + 1);
    ::testing::Mock::VerifyAndClearExpectations(&callback_);

    EXPECT_CALL(callback, OnOpenNewUrl(web, &owner_, std::wstring(L"https://b.test/"))).WillOnce(Return(cancel));
    korvel::sim::PopupRequest request;
    request.url = "https://b.test/";
    const auto popup = korvel::sim::OpenPopup(web->GetBrowser(), request);
    win32::RunUntilIdle();
    EXPECT_EQ(popup.value().cancelled, cancel);

    TearDown();
    ::testing::Mock::VerifyAndClearExpectations(&callback_);
  }
}

TEST_F(WebkitTest, WithoutCallbackNothingIsCancelled) {
  // No callback is set on this control, and the null browser passed below shows that the default
  // answer doesn't depend on one.
  CCefWebkitUI web;
  EXPECT_FALSE(web.PopupRequested(L"https://b.test/"));
  EXPECT_FALSE(web.NavigationRequested(nullptr, CefString("https://b.test/")));
}

TEST_F(WebkitTest, PositionAndVisibilityFollowTheControl) {
  CCefWebkitUI* web = OpenControl(kPageUrlW);
  HWND host = web->GetHostWindow();
  ASSERT_TRUE(::IsWindow(host));
  web->SetPos(RECT{10, 20, 310, 220});
  RECT rc;
  ASSERT_TRUE(::GetWindowRect(host, &rc));
  // GetWindowRect answers in screen coordinates while SetPos takes those of the kit window's
  // client area, so the rectangle is converted before the comparison. The right edge of 310 is the
  // left edge of 10 plus a width of 300.
  ui_test::ToClient(window_->GetHWND(), &rc);
  EXPECT_EQ(rc.left, 10);
  EXPECT_EQ(rc.top, 20);
  EXPECT_EQ(rc.right, 310);
  EXPECT_EQ(rc.bottom, 220);
  web->SetInternVisible(false);
  EXPECT_FALSE(::IsWindowVisible(host));
  web->SetInternVisible(true);
  EXPECT_TRUE(::IsWindowVisible(host));
}

}  // namespace
