/*
 * Runs a complete skin window: XML files are written to a skin folder, a recording window class
 * loads one of them, and input is simulated against the controls it produces. The window counts
 * and logs the virtual calls it receives, which is how the tests check the order of creation,
 * closing and destruction. Each test opens its window through the fixture, which owns it and
 * destroys it before the folder and the Windows layer go. Hit testing, the caption buttons and the
 * messages left to the custom handler are checked on the same skin.
 */
#include <gtest/gtest.h>
#include <win32/clock.h>
#include <win32/testing/headless_user.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UIlib.h"
#include "uikit_test_support.h"

using namespace DuiLib;

namespace {

// Messages from WM_USER upwards are private to a window class, so no system message can be
// mistaken for this one in the log.
constexpr UINT kCustomMessage = WM_USER + 201;

// A skin window that records what the kit asks of it.
class SkinWindow : public WindowImplBase {
 public:
  SkinWindow(std::wstring folder, std::wstring file) : folder_(std::move(folder)), file_(std::move(file)) {}
  // The window is destroyed here, while the object is still a SkinWindow, so the overrides below
  // still run and their counters still exist.
  ~SkinWindow() override {
    if (::IsWindow(GetHWND())) {
      ::DestroyWindow(GetHWND());
    }
  }

  void InitWindow() override {
    ++init_calls;
    // Finding a control by name works only once the skin's tree is attached, so this flag records
    // whether that came before the call.
    init_found_close = m_PaintManager.FindControl(L"btn_sys_close") != nullptr;
  }
  void OnCloseWnd() override {
    ++close_calls;
    WindowImplBase::OnCloseWnd();
  }
  // The log shows which class names the kit asks about. Only "Probe" is built here; null is
  // returned for the others.
  CControlUI* CreateControl(LPCTSTR pstrClass) override {
    offered.push_back(pstrClass);
    if (std::wstring(pstrClass) == L"Probe") {
      auto* probe = new CControlUI;
      probe->OnDestroy += MakeDelegate(this, &SkinWindow::OnProbeDestroyed);
      return probe;
    }
    return nullptr;
  }
  // Every message is logged, but only the custom one, and WM_CLOSE while closing is refused, is
  // marked handled. The rest goes on to its usual treatment.
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override {
    custom.push_back(uMsg);
    if (uMsg == kCustomMessage || (uMsg == WM_CLOSE && refuse_close)) {
      bHandled = TRUE;
    }
    return 0;
  }
  void OnFinalMessage(HWND hWnd) override {
    // The order matters: the handle is read before the base call and the root after it. The
    // counter is raised last, so a probe destroyed during the base call still finds it at 0.
    hwnd_at_final = GetHWND();
    WindowImplBase::OnFinalMessage(hWnd);
    root_after_final = m_PaintManager.GetRoot();
    ++final_calls;
  }
  bool OnProbeDestroyed(void*) {
    probe_destroyed_before_final = final_calls == 0;
    ++probe_destructions;
    return true;
  }
  bool Saw(UINT message) const { return std::find(custom.begin(), custom.end(), message) != custom.end(); }

  int init_calls = 0;
  bool init_found_close = false;
  int close_calls = 0;
  int final_calls = 0;
  int probe_destructions = 0;
  bool probe_destroyed_before_final = false;
  bool refuse_close = false;
  // Starts as a non-null value that is never used as a handle, so a null found later must have
  // been stored by the final message. The root pointer below starts the same way.
  HWND hwnd_at_final = reinterpret_cast<HWND>(1);
  CControlUI* root_after_final = reinterpret_cast<CControlUI*>(1);
  std::vector<std::wstring> offered;
  std::vector<UINT> custom;

 protected:
  CDuiString GetSkinFolder() override { return folder_.c_str(); }
  CDuiString GetSkinFile() override { return file_.c_str(); }
  LPCTSTR GetWindowClassName() const override { return L"KitSkinWindow"; }

 private:
  std::wstring folder_;
  std::wstring file_;
};

// The numbers matter to the tests: a caption band 30 high, resizing edges 4 wide and buttons 30
// wide in a window of 400 by 300. The restore button starts hidden and takes no room.
const char kSkin[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<Window size=\"400,300\" caption=\"0,0,0,30\" sizebox=\"4,4,4,4\">"
    " <VerticalLayout name=\"root\">"
    "  <HorizontalLayout height=\"30\">"
    "   <Label name=\"title\"/>"
    "   <Button name=\"btn_sys_min\" width=\"30\"/><Button name=\"btn_sys_max\" width=\"30\"/>"
    "   <Button name=\"btn_sys_restore\" width=\"30\" visible=\"false\"/><Button name=\"btn_sys_close\" width=\"30\"/>"
    "  </HorizontalLayout>"
    "  <Probe name=\"probe\"/>"
    " </VerticalLayout>"
    "</Window>";

class WindowImplBaseTest : public uikit_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // Built here and not as a plain member, because the folder asks the Windows layer for the
    // program's path and that layer is reset just above.
    skin_ = std::make_unique<uikit_test::SkinFolder>();
    skin_->Write("Main.xml", kSkin);
    // Has no control named btn_sys_close, which the Alt+F4 test relies on.
    skin_->Write("NoClose.xml",
                 "<Window size=\"300,200\"><VerticalLayout><Button name=\"other\"/></VerticalLayout></Window>");
  }
  void TearDown() override {
    // The window goes first, while the Windows layer it lives in and the skin it loaded are still
    // there.
    window_.reset();
    skin_.reset();
    KitTest::TearDown();
  }
  SkinWindow& Open(const wchar_t* file = L"Main.xml") {
    window_ = std::make_unique<SkinWindow>(skin_->Name(), file);
    // No size is passed; the 400 by 300 the tests count on comes from the skin. The result is not
    // checked here, so a test reads the handle itself.
    window_->Create(nullptr, L"Tolmira", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0);
    return *window_;
  }
  // Clicks the middle of the control's current rectangle and then lets queued messages run, so the
  // effects are in place on return. A failed assertion leaves only this helper, not the calling
  // test.
  void Click(const wchar_t* name) {
    CControlUI* control = window_->GetPaintManager().FindControl(name);
    ASSERT_NE(nullptr, control) << name;
    ASSERT_TRUE(control->IsVisible()) << name;
    const RECT& rc = control->GetPos();
    win32::user::ClickAt(window_->GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    win32::RunUntilIdle();
  }
  LRESULT HitTest(int x, int y) {
    POINT pt = {x, y};
    ::ClientToScreen(window_->GetHWND(), &pt);
    return ::SendMessageW(window_->GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
  }

  std::unique_ptr<uikit_test::SkinFolder> skin_;
  std::unique_ptr<SkinWindow> window_;
};

TEST_F(WindowImplBaseTest, InitWindowComesAfterTheSkinIsAttached) {
  SkinWindow& window = Open();
  ASSERT_NE(nullptr, window.GetHWND());
  EXPECT_EQ(1, window.init_calls);
  EXPECT_TRUE(window.init_found_close);
  EXPECT_EQ(std::vector<std::wstring>{L"Probe"}, window.offered);
  EXPECT_STREQ(skin_->WindowsPath().c_str(), CPaintManagerUI::GetResourcePath().GetData());
  RECT rc = {};
  ::GetClientRect(window.GetHWND(), &rc);
  // The client area is as large as the whole window although the style asks for a frame.
  EXPECT_EQ(400, rc.right);
  EXPECT_EQ(300, rc.bottom);
  // The close button is the last in the row, so its left edge is 400 - 30 = 370.
  EXPECT_EQ(370, window.GetPaintManager().FindControl(L"btn_sys_close")->GetPos().left);
}

TEST_F(WindowImplBaseTest, MissingSkinLeavesAnEmptyWindow) {
  SkinWindow& window = Open(L"Absent.xml");
  ASSERT_NE(nullptr, window.GetHWND());
  // InitWindow is called even when no skin could be loaded, so an override has to cope with
  // controls that are not there.
  EXPECT_EQ(1, window.init_calls);
  EXPECT_EQ(nullptr, window.GetPaintManager().GetRoot());
  EXPECT_FALSE(DebugLinesWith({L"Absent.xml", L"stays empty"}).empty());
}

TEST_F(WindowImplBaseTest, CloseButtonGoesThroughOnCloseWnd) {
  SkinWindow& window = Open();
  // Kept in a local because the object no longer holds the handle once the window is destroyed.
  HWND hwnd = window.GetHWND();
  Click(L"btn_sys_close");
  EXPECT_EQ(1, window.close_calls);
  EXPECT_TRUE(window.Saw(WM_CLOSE));
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(1, window.final_calls);
}

TEST_F(WindowImplBaseTest, MinimiseMaximiseRestoreButtons) {
  SkinWindow& window = Open();
  CPaintManagerUI& pm = window.GetPaintManager();
  Click(L"btn_sys_max");
  EXPECT_TRUE(::IsZoomed(window.GetHWND()));
  EXPECT_FALSE(pm.FindControl(L"btn_sys_max")->IsVisible());
  EXPECT_TRUE(pm.FindControl(L"btn_sys_restore")->IsVisible());
  // This click depends on the swap checked above, since the helper refuses a button that is not
  // visible.
  Click(L"btn_sys_restore");
  EXPECT_FALSE(::IsZoomed(window.GetHWND()));
  EXPECT_TRUE(pm.FindControl(L"btn_sys_max")->IsVisible());
  EXPECT_FALSE(pm.FindControl(L"btn_sys_restore")->IsVisible());
  Click(L"btn_sys_min");
  EXPECT_TRUE(::IsIconic(window.GetHWND()));
  EXPECT_EQ(0, window.close_calls);
}

TEST_F(WindowImplBaseTest, AltF4ClicksTheCloseButton) {
  SkinWindow& window = Open();
  window.refuse_close = true;  // keep the window to look at it
  win32::user::PressKey(window.GetHWND(), VK_F4, win32::user::Modifiers::Alt);
  win32::RunUntilIdle();
  // The count shows that the key takes the same path as a click on the button, instead of only
  // sending WM_CLOSE.
  EXPECT_EQ(1, window.close_calls);
  EXPECT_TRUE(window.Saw(WM_CLOSE));
  EXPECT_TRUE(::IsWindow(window.GetHWND()));
}

TEST_F(WindowImplBaseTest, AltF4WithoutCloseButtonDoesNothing) {
  SkinWindow& window = Open(L"NoClose.xml");
  win32::user::PressKey(window.GetHWND(), VK_F4, win32::user::Modifiers::Alt);
  win32::RunUntilIdle();
  EXPECT_EQ(0, window.close_calls);
  EXPECT_FALSE(window.Saw(WM_CLOSE));
  EXPECT_TRUE(::IsWindow(window.GetHWND()));
}

TEST_F(WindowImplBaseTest, CustomHandlerSeesWhatTheKitLeavesUnhandled) {
  win32::InstallManualClock();
  SkinWindow& window = Open();
  HWND hwnd = window.GetHWND();
  ::MoveWindow(hwnd, 0, 0, 500, 400, TRUE);
  ::SetTimer(hwnd, 101, 10, nullptr);
  ::SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 120), MAKELPARAM(50, 50));
  EXPECT_EQ(0, ::SendMessageW(hwnd, kCustomMessage, 0, 0));
  // Has to be set before WM_CLOSE is sent, or the window would be destroyed and the rest would
  // have nothing to look at.
  window.refuse_close = true;
  ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
  // The 10 ms timer set above falls due well within these 50 ms.
  win32::RunUntilIdleFor(50);
  for (UINT message : {UINT{WM_SIZE}, UINT{WM_TIMER}, UINT{WM_MOUSEWHEEL}, kCustomMessage, UINT{WM_CLOSE}}) {
    EXPECT_TRUE(window.Saw(message)) << message;
  }
  EXPECT_TRUE(::IsWindow(hwnd));  // WM_CLOSE marked handled: not destroyed
  // Creating a window sends WM_CREATE, so its absence from the log means the kit keeps that
  // message to itself.
  EXPECT_FALSE(window.Saw(WM_CREATE));
  EXPECT_FALSE(window.Saw(WM_NCHITTEST));
  // The layout followed the resize.
  EXPECT_EQ(500, window.GetPaintManager().GetRoot()->GetPos().right);
}

TEST_F(WindowImplBaseTest, ControlsDieWithTheWindowBeforeTheObject) {
  SkinWindow& window = Open();
  ::DestroyWindow(window.GetHWND());
  // DestroyWindow finishes before it returns, so the object, still alive, can be questioned at
  // once.
  EXPECT_EQ(1, window.final_calls);
  EXPECT_EQ(nullptr, window.hwnd_at_final);
  EXPECT_EQ(nullptr, window.root_after_final);
  EXPECT_EQ(1, window.probe_destructions);
  EXPECT_TRUE(window.probe_destroyed_before_final);
}

TEST_F(WindowImplBaseTest, CaptionBandDragsExceptOverButtons) {
  SkinWindow& window = Open();
  const RECT& close = window.GetPaintManager().FindControl(L"btn_sys_close")->GetPos();
  // The rows are filled in before the window is maximised, while close.left is 370. With edges of
  // 4, x = 1 is left and x = 398 is right; (100,1) lies in the caption band too, but the edge
  // wins.
  struct Case {
    int x, y;
    LRESULT expected;
  } const cases[] = {
      {100, 15, HTCAPTION},                  // the title label
      {close.left + 5, 15, HTCLIENT},        // a caption button
      {100, 150, HTCLIENT},                  // below the band
      {1, 150, HTLEFT},   {398, 150, HTRIGHT}, {100, 1, HTTOP},
      {100, 298, HTBOTTOM}, {1, 1, HTTOPLEFT}, {398, 298, HTBOTTOMRIGHT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, HitTest(c.x, c.y)) << c.x << "," << c.y;
  }
  ::ShowWindow(window.GetHWND(), SW_MAXIMIZE);
  // In the normal window this point lies in the left edge; maximised, it belongs to the caption.
  EXPECT_EQ(HTCAPTION, HitTest(1, 15));  // no resizing edges when maximised
}

}  // namespace
