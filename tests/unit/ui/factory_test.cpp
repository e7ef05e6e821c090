#include <gtest/gtest.h>

#include <string>

#include "ui/chrome_page.h"
#include "ui/main_wnd.h"
#include "ui/tab_bar_ui.h"
#include "unit/ui/engine_fixture.h"

namespace {

// The main window used only as the factory of its skin's elements.
class MainFactory : public DuiLib::IDialogBuilderCallback {
 public:
  MainFactory() : main_(new CMainWnd(L"", L"")) {}
  ~MainFactory() { main_->OnFinalMessage(nullptr); }
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override { return main_->CreateControl(pstrClass); }

 private:
  CMainWnd* main_;
};

class FactoryTest : public ui_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::CPaintManagerUI::GetInstancePath() + L"Skin\\");
  }
};

struct FactoryCase {
  const wchar_t* element;
  const wchar_t* main_class;  // Null: the main window's factory makes nothing.
  bool page_makes_browser;
};

TEST_F(FactoryTest, ElementNamesMatchExactly) {
  const FactoryCase cases[] = {
      {L"CefWebkit", L"CefWebkitUI", true},
      {L"TabBar", L"UITabBar", false},
      {L"ChromePage", L"Container", false},
      {L"cefwebkit", nullptr, false},
      {L"tabbar", nullptr, false},
      {L"chromepage", nullptr, false},
      {L"CefWebkitUI", nullptr, false},
      {L"Button", nullptr, false},
      {L"", nullptr, false},
  };
  MainFactory main_factory;
  CControlCallback page_factory;
  for (const FactoryCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.element)));
    DuiLib::CControlUI* made = main_factory.CreateControl(c.element);
    EXPECT_EQ(made != nullptr, c.main_class != nullptr);
    if (made) {
      if (std::wstring(c.element) == L"ChromePage") {
        EXPECT_NE(dynamic_cast<CChromePage*>(made), nullptr);
      } else {
        EXPECT_EQ(std::wstring(made->GetClass()), c.main_class);
      }
      delete made;
    }
    DuiLib::CControlUI* page_made = page_factory.CreateControl(c.element);
    EXPECT_EQ(page_made != nullptr, c.page_makes_browser);
    if (page_made) {
      EXPECT_NE(page_made->GetInterface(L"CefWebkit"), nullptr);
      delete page_made;
    }
  }
}

TEST_F(FactoryTest, PageFromMarkupIsANewTab) {
  MainFactory main_factory;
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* root =
      builder.Create(L"<Window><VerticalLayout><ChromePage name=\"page\" /></VerticalLayout></Window>", nullptr,
                     &main_factory);
  ASSERT_NE(root, nullptr);
  auto* layout = static_cast<DuiLib::CContainerUI*>(root->GetInterface(L"Container"));
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(layout->GetCount(), 1);
  auto* page = dynamic_cast<CChromePage*>(layout->GetItemAt(0));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->m_bNewTab);
  delete root;
}

}  // namespace
