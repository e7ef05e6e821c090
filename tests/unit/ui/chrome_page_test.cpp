#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"
#include "ui/chrome_page.h"
#include "unit/ui/engine_fixture.h"

namespace {

class ChromePageTest : public ui_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    korvel::sim::SetSite("https://a.test/", korvel::sim::SiteEntry::Page("<title>A</title>"));
  }
  static void UseRealSkin() {
    DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::CPaintManagerUI::GetInstancePath() + L"Skin\\");
  }
  // A fresh skin folder holding `markup` as ChromePage.xml (nothing when null).
  void UseSkin(const char* markup) {
    ASSERT_TRUE(skin_dir_.ok());
    std::filesystem::remove(skin_dir_ / "ChromePage.xml");
    if (markup) skin_dir_.Write("ChromePage.xml", markup);
    DuiLib::CPaintManagerUI::SetResourcePath(
        (korvel::testing::TempDir::WindowsPath(skin_dir_.path()) + L"\\").c_str());
  }
  static RECT HostRect(CChromePage* page, HWND parent) {
    RECT rc{};
    ::GetWindowRect(page->GetWebkit()->GetHostWindow(), &rc);
    ui_test::ToClient(parent, &rc);
    return rc;
  }

  korvel::testing::TempDir skin_dir_{"korvel-ui-skin"};
};

TEST_F(ChromePageTest, RealSkinGivesTheBrowserControl) {
  UseRealSkin();
  auto* page = new CChromePage(false);
  EXPECT_FALSE(page->m_bNewTab);
  ASSERT_TRUE(OpenWindow(page));
  ASSERT_NE(page->GetWebkit(), nullptr);
  EXPECT_TRUE(page->GetWebkit()->GetName() == L"cefwebkit");
  ASSERT_TRUE(page->GetWebkit()->GetBrowser());
  EXPECT_TRUE(::IsWindow(page->GetWebkit()->GetHostWindow()));
}

TEST_F(ChromePageTest, ResizePlacesTheBrowserBelowTheTopBand) {
  UseRealSkin();
  auto* page = new CChromePage(true);
  ASSERT_TRUE(OpenWindow(page));
  ASSERT_NE(page->GetWebkit(), nullptr);
  page->GetWebkit()->SetPos(RECT{5, 6, 105, 106});
  page->ResizeBrowser(0, 0);
  RECT rc = HostRect(page, window_->GetHWND());
  EXPECT_EQ(rc.left, 5);
  EXPECT_EQ(rc.top, 6);
  EXPECT_EQ(rc.right, 105);
  page->ResizeBrowser(800, 600);
  rc = HostRect(page, window_->GetHWND());
  EXPECT_EQ(rc.left, 0);
  EXPECT_EQ(rc.top, +CChromePage::kTopBandHeight);
  EXPECT_EQ(rc.right, 800);
  EXPECT_EQ(rc.bottom, 600);
}

struct BadSkinCase {
  const char* name;
  const char* markup;  // Null: no file.
};

TEST_F(ChromePageTest, MissingOrBrokenSkinLeavesThePageEmpty) {
  const BadSkinCase cases[] = {
      {"missing", nullptr},
      {"malformed", "<Window><VerticalLayout><CefWebkit name=\"cefwebkit\""},
      {"root not a container", "<Window><CefWebkit name=\"cefwebkit\" /></Window>"},
      {"wrong control named cefwebkit", "<Window><VerticalLayout><Button name=\"cefwebkit\" /></VerticalLayout></Window>"},
  };
  for (const BadSkinCase& c : cases) {
    SCOPED_TRACE(c.name);
    UseSkin(c.markup);
    auto* page = new CChromePage(false);
    ASSERT_TRUE(OpenWindow(page));
    EXPECT_EQ(page->GetWebkit(), nullptr);
    EXPECT_EQ(korvel::sim::LiveBrowserCount(), 0);
    page->ResizeBrowser(800, 600);
    page->Close();
    TearDown();
    SetUp();
  }
}

}  // namespace
