/*
 * Loads the main window's skin and checks that its named controls are laid out, then that the
 * window survives skins which lack those controls or give their names to other classes.
 * MainSkinWindow borrows the control factory of a CMainWnd that never gets a window of its own.
 * WrongSkinMainWnd is the real window with its markup swapped, and is taken through resizing,
 * zooming, a popup request, a close and destruction.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ui/main_wnd.h"
#include "unit/ui/engine_fixture.h"
#include "win32/testing/headless_user.h"

namespace {

// A window showing the main window's skin with the main window's factory.
class MainSkinWindow : public DuiLib::WindowImplBase {
 public:
  MainSkinWindow() : factory_(new CMainWnd(L"", L"")) {}
  ~MainSkinWindow() override {
    if (::IsWindow(GetHWND())) ::DestroyWindow(GetHWND());
    // The factory has no window to send it a final message, so this call stands in for one.
    // CMainWnd deletes itself there, and factory_ must not be used afterwards.
    factory_->OnFinalMessage(nullptr);
  }
  DuiLib::CDuiString GetSkinFolder() override { return L"Skin"; }
  DuiLib::CDuiString GetSkinFile() override { return L"MainWnd.xml"; }
  LPCTSTR GetWindowClassName() const override { return L"KorvelUiTestMainSkin"; }
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override { return factory_->CreateControl(pstrClass); }

 private:
  CMainWnd* factory_;
};

class MainSkinTest : public ui_test::EngineTest {
 protected:
  void TearDown() override {
    // Without this the window would live until the fixture object is destroyed, which is after the
    // base TearDown has run.
    skin_window_.reset();
    EngineTest::TearDown();
  }
  std::unique_ptr<MainSkinWindow> skin_window_;
};

TEST_F(MainSkinTest, LaysOutTheNamedControls) {
  skin_window_ = std::make_unique<MainSkinWindow>();
  ASSERT_NE(skin_window_->Create(nullptr, L"main", WS_VISIBLE | WS_POPUP, 0), nullptr);
  ::MoveWindow(skin_window_->GetHWND(), 0, 0, 1200, 800, TRUE);
  win32::RunUntilIdle();
  DuiLib::CPaintManagerUI& pm = skin_window_->GetPaintManager();

  const wchar_t* laid_out[] = {L"tab_web", L"tab_bar", L"status_text", L"btn_sys_close", L"btn_sys_min",
                               L"btn_sys_max"};
  for (const wchar_t* name : laid_out) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
    DuiLib::CControlUI* control = pm.FindControl(name);
    ASSERT_NE(control, nullptr);
    const RECT rc = control->GetPos();
    EXPECT_GT(rc.right, rc.left);
    EXPECT_GT(rc.bottom, rc.top);
  }
  // Shown in place of the maximise button once the window is maximised.
  ASSERT_NE(pm.FindControl(L"btn_sys_restore"), nullptr);
  EXPECT_FALSE(pm.FindControl(L"btn_sys_restore")->IsVisible());

  DuiLib::CControlUI* bar = pm.FindControl(L"tab_bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_STREQ(bar->GetClass(), L"UITabBar");
  EXPECT_GE(bar->GetPos().top, 0);
  // The bar must end within the top band and the page area must start exactly where the band ends,
  // so the two cannot overlap. The unary plus passes a temporary, because the macro takes
  // references and would otherwise need the constant to have an address.
  EXPECT_LE(bar->GetPos().bottom, +CChromePage::kTopBandHeight);
  EXPECT_EQ(pm.FindControl(L"tab_web")->GetPos().top, +CChromePage::kTopBandHeight);
}

// The main window built from a skin that names the wrong kinds of control.
class WrongSkinMainWnd : public CMainWnd {
 public:
  explicit WrongSkinMainWnd(const wchar_t* markup) : CMainWnd(L"https://a.test/", L""), markup_(markup) {}
  // Returns the markup itself in place of a file name; DuiLib reads a string that starts with '<'
  // as XML.
  DuiLib::CDuiString GetSkinFile() override { return markup_; }

 private:
  const wchar_t* markup_;
};

TEST_F(MainSkinTest, SkinNamingTheWrongControlsGivesAWorkingEmptierWindow) {
  const wchar_t* skins[] = {
      L"<Window size=\"800,600\"><VerticalLayout><Button name=\"tab_web\"/>"
      L"<Label name=\"tab_bar\"/><Label name=\"status_text\"/></VerticalLayout></Window>",
      L"<Window size=\"800,600\"><VerticalLayout><Label name=\"tab_web\"/>"
      L"<VerticalLayout name=\"tab_bar\"/></VerticalLayout></Window>",
      L"<Window size=\"800,600\"><VerticalLayout/></Window>",
  };
  for (const wchar_t* skin : skins) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(skin)));
    auto* wnd = new WrongSkinMainWnd(skin);  // Deletes itself on its final message.
    HWND hwnd = wnd->Create(nullptr, L"main", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0);
    ASSERT_NE(hwnd, nullptr);
    // A control with the right name but the wrong class counts as absent, so all three skins give
    // null here and the steps below run without a tab area.
    EXPECT_EQ(wnd->GetTabWeb(), nullptr);
    EXPECT_EQ(wnd->GetCurrentPage(), nullptr);
    // What a user does next: resize, zoom, open a popup, close, then exit.
    ::MoveWindow(hwnd, 0, 0, 1000, 700, TRUE);
    win32::user::Wheel(hwnd, 20, 20, WHEEL_DELTA, MK_CONTROL);
    // The URL has 15 characters, so 16 leaves just enough room for the terminator. The array is on
    // the heap because the message carries only its address and is handled later; it is handed
    // over with the message and not freed here.
    auto* url = new wchar_t[16];
    wcscpy(url, L"https://b.test/");
    ::PostMessageW(hwnd, CMainWnd::UM_OPEN_URL, 0, reinterpret_cast<LPARAM>(url));
    ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
    // The close was sent and so has already been handled, while the URL message was posted and is
    // handled only now, after it.
    win32::RunUntilIdle();
    EXPECT_TRUE(::IsWindow(hwnd));
    EXPECT_EQ(korvel::sim::LiveBrowserCount(), 0);
    ::DestroyWindow(hwnd);
    win32::RunUntilIdle();
    EXPECT_FALSE(::IsWindow(hwnd));
  }
}

}  // namespace
