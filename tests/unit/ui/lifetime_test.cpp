/*
 * Checks what happens to a title change raised on the engine's IO thread when it is relayed to a
 * web control's callback. Both tests post TitleOnIo, wait on a promise until the event has been
 * raised, then run the idle loop so that relayed work can arrive. One keeps the control alive and
 * expects the callback; the other destroys the page first and expects silence.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

#include "include/cef_task.h"
#include "korvel/sim/records.h"
#include "ui/cef_webkit_ui.h"
#include "ui/chrome_page.h"
#include "unit/ui/engine_fixture.h"

using ::testing::_;

namespace {

// Strictness comes from the wrapper a test picks, NiceMock or StrictMock, not from this class.
class StrictWebCallback : public CCefWebCallback {
 public:
  MOCK_METHOD(void, OnLoadStart, (CCefWebkitUI*, DuiLib::CControlUI*), (override));
  MOCK_METHOD(void, OnLoadEnd, (CCefWebkitUI*, DuiLib::CControlUI*, CefRefPtr<CefBrowser>), (override));
  MOCK_METHOD(void, OnSetAddress, (CCefWebkitUI*, DuiLib::CControlUI*, const std::wstring&), (override));
  MOCK_METHOD(void, OnSetTitle, (CCefWebkitUI*, DuiLib::CControlUI*, const std::wstring&), (override));
  MOCK_METHOD(bool, OnOpenNewUrl, (CCefWebkitUI*, DuiLib::CControlUI*, const std::wstring&), (override));
  MOCK_METHOD(bool, OnBeforeBrowse,
              (CCefWebkitUI*, DuiLib::CControlUI*, CefRefPtr<CefBrowser>, const std::wstring&), (override));
};

// Raises a title change on the engine's IO thread, as a page would.
class TitleOnIo : public CefTask {
 public:
  TitleOnIo(CefRefPtr<CefBrowser> browser, std::promise<void>* done) : browser_(browser), done_(done) {}
  void Execute() override {
    browser_->GetHost()->GetClient()->GetDisplayHandler()->OnTitleChange(browser_, "late title");
    done_->set_value();
  }

 private:
  CefRefPtr<CefBrowser> browser_;
  // Borrowed from the test's stack, so the test waits on the future before the promise goes out of
  // scope.
  std::promise<void>* done_;
  IMPLEMENT_REFCOUNTING(TitleOnIo);
};

class LifetimeTest : public ui_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    korvel::sim::SetSite("https://a.test/", korvel::sim::SiteEntry::Page("<title>A</title>"));
    DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::CPaintManagerUI::GetInstancePath() + L"Skin\\");
  }
};

// The same relay reaches a control that is still there.
TEST_F(LifetimeTest, RelayedTitleReachesALiveControl) {
  ::testing::NiceMock<StrictWebCallback> callback;
  auto* web = new CCefWebkitUI();
  web->SetAttribute(L"url", L"https://a.test/");
  ASSERT_TRUE(OpenWindow(web));
  ASSERT_TRUE(web->GetBrowser());
  web->m_pCallback = &callback;
  // NiceMock is lenient only about methods without an expectation, so any other title arriving
  // from here on fails the test.
  EXPECT_CALL(callback, OnSetTitle(web, _, std::wstring(L"late title")));
  std::promise<void> raised;
  ASSERT_TRUE(CefPostTask(TID_IO, new TitleOnIo(web->GetBrowser(), &raised)));
  raised.get_future().wait();
  win32::RunUntilIdle();
  web->m_pCallback = nullptr;
}

TEST_F(LifetimeTest, NothingReachesAPageDestroyedWhileItsBrowserCloses) {
  ::testing::StrictMock<StrictWebCallback> callback;
  auto* root = new DuiLib::CVerticalLayoutUI();
  auto* page = new CChromePage(false);
  root->Add(page);
  ASSERT_TRUE(OpenWindow(root));
  CCefWebkitUI* web = page->GetWebkit();
  ASSERT_NE(web, nullptr);
  // No expectations are set on this StrictMock, so any callback from here on fails the test, those
  // of the LoadURL navigation included.
  web->m_pCallback = &callback;
  web->LoadURL(L"https://a.test/");
  // Let the navigation start, then queue a relayed event before the close.
  CefRefPtr<CefBrowser> browser = web->GetBrowser();
  ASSERT_TRUE(browser);
  std::promise<void> raised;
  ASSERT_TRUE(CefPostTask(TID_IO, new TitleOnIo(browser, &raised)));
  raised.get_future().wait();

  // The idle loop has not run since the title was raised, so the relayed event can still be queued
  // when its control is destroyed.
  page->Close();
  root->Remove(page);  // Destroys the page and its browser control now.
  win32::RunUntilIdle();

  EXPECT_TRUE(korvel::sim::Record(browser).closed);
  browser = nullptr;
  EXPECT_EQ(korvel::sim::LiveBrowserCount(), 0);
}

}  // namespace
