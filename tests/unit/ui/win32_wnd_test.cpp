/*
 * Exercises the plain Win32 window that hosts a browser: class registration, centring, title,
 * resizing and closing. Most tests attach a CountedWnd to a headless window, drive it with calls
 * and messages, and read the outcome from the window or from deleted_, which the object's
 * destructor raises. An attached object belongs to its window and is deleted through WM_CLOSE, so
 * the tests end with that message and never delete the object themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "include/cef_browser.h"
#include "ui/win32_wnd.h"
#include "unit/ui/engine_fixture.h"

namespace {

// Counts its own deletion, so a test sees when the window let it go.
class CountedWnd : public CWin32Wnd {
 public:
  explicit CountedWnd(int* deleted) : deleted_(deleted) {}
  ~CountedWnd() override { ++*deleted_; }

 private:
  // Points at the fixture's counter, which has to outlive the window.
  int* deleted_;
};

class Win32WndTest : public ui_test::EngineTest {
 protected:
  HWND MakeWindow(HWND owner, int x, int y, int cx, int cy) {
    // Runs before every window is made, so repeated registration has to be harmless.
    CWin32Wnd::RegisterWindowClass(DuiLib::CPaintManagerUI::GetInstance());
    return ::CreateWindowExW(0, CWin32Wnd::kClassName, L"tools", WS_POPUP | WS_VISIBLE, x, y, cx, cy, owner,
                             nullptr, DuiLib::CPaintManagerUI::GetInstance(), nullptr);
  }
  // Later calls in the same test register the name again; that fails because the class exists, and
  // the result is ignored since the first registration still serves.
  HWND MakeOwner(int x, int y, int cx, int cy) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = &DefWindowProcW;
    window_class.lpszClassName = L"Win32WndTestOwner";
    ::RegisterClassExW(&window_class);
    return ::CreateWindowExW(0, L"Win32WndTestOwner", L"owner", WS_POPUP | WS_VISIBLE, x, y, cx, cy, nullptr,
                             nullptr, nullptr, nullptr);
  }
  // A counted object attached to a new window of the class.
  CountedWnd* Attached(HWND owner, int cx, int cy) {
    auto* wnd = new CountedWnd(&deleted_);
    // The handle must be stored before AttachWindow, which takes no argument and has only m_hWnd
    // to tell it which window to bind to.
    wnd->m_hWnd = MakeWindow(owner, 0, 0, cx, cy);
    wnd->AttachWindow();
    return wnd;
  }
  static RECT WindowRect(HWND hwnd) {
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    return rc;
  }

  int deleted_ = 0;
};

TEST_F(Win32WndTest, RegisteringTwiceKeepsOneUsableClass) {
  CWin32Wnd::RegisterWindowClass(DuiLib::CPaintManagerUI::GetInstance());
  CWin32Wnd::RegisterWindowClass(DuiLib::CPaintManagerUI::GetInstance());
  WNDCLASSEXW info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(::GetClassInfoExW(DuiLib::CPaintManagerUI::GetInstance(), CWin32Wnd::kClassName, &info));
  EXPECT_EQ(info.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
  // Finding the class does not prove that it works, so a window is created from it as well.
  EXPECT_TRUE(::IsWindow(MakeWindow(nullptr, 0, 0, 100, 100)));
}

struct CenterCase {
  const char* name;
  RECT owner;       // Empty: no owner.
  bool minimised;
  POINT expected;   // Top-left of a 400x300 window.
};

// The first owner's centre is (500, 400), so a 400x300 window goes to 500 - 200 = 300 and 400 -
// 150 = 250. With no owner, or a minimised one, the work area's centre (960, 520) gives (760,
// 370). At the right edge the centred position (1610, 820) is pulled back to 1920 - 400 = 1520 and
// 1040 - 300 = 740. Past the top left, (-300, -250) is raised to (0, 0).
TEST_F(Win32WndTest, CentresOnOwnerOrWorkArea) {
  // The headless monitor is 1920x1080 with a work area of 1920x1040.
  const CenterCase cases[] = {
      {"owner", {100, 100, 900, 700}, false, {300, 250}},
      {"owner minimised", {100, 100, 900, 700}, true, {760, 370}},
      {"no owner", {0, 0, 0, 0}, false, {760, 370}},
      {"owner at the right edge", {1700, 900, 1920, 1040}, false, {1520, 740}},
      {"owner past the top left", {-300, -300, 100, 100}, false, {0, 0}},
  };
  for (const CenterCase& c : cases) {
    SCOPED_TRACE(c.name);
    HWND owner = nullptr;
    if (c.owner.right > c.owner.left) {
      owner = MakeOwner(c.owner.left, c.owner.top, c.owner.right - c.owner.left, c.owner.bottom - c.owner.top);
      if (c.minimised) ::ShowWindow(owner, SW_MINIMIZE);
    }
    CountedWnd* wnd = Attached(owner, 400, 300);
    wnd->CenterWindow();
    const RECT rc = WindowRect(wnd->m_hWnd);
    EXPECT_EQ(rc.left, c.expected.x);
    EXPECT_EQ(rc.top, c.expected.y);
    EXPECT_EQ(rc.right - rc.left, 400);
    EXPECT_EQ(rc.bottom - rc.top, 300);
    ::SendMessageW(wnd->m_hWnd, WM_CLOSE, 0, 0);
    // The owner goes last: destroying it first would take the owned window with it, before the
    // object had seen its WM_CLOSE.
    if (owner) ::DestroyWindow(owner);
  }
}

TEST_F(Win32WndTest, CloseDeletesTheObjectOnceAndDestroysTheWindow) {
  CountedWnd* wnd = Attached(nullptr, 400, 300);
  // Copied because wnd is dangling once the first close has been handled.
  HWND hwnd = wnd->m_hWnd;
  ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
  ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
  win32::RunUntilIdle();
  EXPECT_EQ(deleted_, 1);
  EXPECT_FALSE(::IsWindow(hwnd));
}

TEST_F(Win32WndTest, PropertyOfAnotherWindowIsNotAccepted) {
  CountedWnd* wnd = Attached(nullptr, 400, 300);
  // This window has the right class but no object of its own. The property set on it names an
  // object whose m_hWnd is a different window, so closing it must destroy only this window and
  // leave wnd alone.
  HWND other = MakeWindow(nullptr, 0, 0, 100, 100);
  ::SetPropW(other, CWin32Wnd::kClassName, wnd);
  ::SendMessageW(other, WM_CLOSE, 0, 0);
  EXPECT_EQ(deleted_, 0);
  EXPECT_FALSE(::IsWindow(other));
  ::SendMessageW(wnd->m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(deleted_, 1);
}

TEST_F(Win32WndTest, EmptyTitleKeepsTheWindowTitle) {
  CountedWnd* wnd = Attached(nullptr, 400, 300);
  wchar_t text[64] = {};
  wnd->TitleChanged(L"Inspector");
  ::GetWindowTextW(wnd->m_hWnd, text, 64);
  EXPECT_EQ(std::wstring(text), L"Inspector");
  wnd->TitleChanged(L"");
  ::GetWindowTextW(wnd->m_hWnd, text, 64);
  EXPECT_EQ(std::wstring(text), L"Inspector");
  ::SendMessageW(wnd->m_hWnd, WM_CLOSE, 0, 0);
}

TEST_F(Win32WndTest, SizeMovesTheBrowserWithSignExtendedFigures) {
  korvel::sim::SetSite("https://a.test/", korvel::sim::SiteEntry::Page("<title>A</title>"));
  CountedWnd* wnd = Attached(nullptr, 400, 300);
  // Starts out null, and info starts out empty: CreateBrowser fills in both, taking the parent and
  // the 400x300 size from the attached window.
  CefRefPtr<CefClient> client;
  CefWindowInfo info;
  CefBrowserSettings settings;
  ASSERT_TRUE(wnd->CreateBrowser(client, info, settings, CefString("https://a.test/")));
  EXPECT_EQ(info.parent_window, wnd->m_hWnd);
  EXPECT_EQ(info.width, 400);
  EXPECT_EQ(info.height, 300);
  EXPECT_TRUE(client);
  // The browser is counted and its window looked up only after pending creation work has run.
  win32::RunUntilIdle();
  ASSERT_EQ(korvel::sim::LiveBrowserCount(), 1);
  HWND browser_window = korvel::sim::LiveBrowsers()[0]->GetHost()->GetWindowHandle();
  EXPECT_EQ(::GetParent(browser_window), wnd->m_hWnd);

  ::SendMessageW(wnd->m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 200));
  RECT rc = WindowRect(browser_window);
  EXPECT_EQ(rc.right - rc.left, 320);
  EXPECT_EQ(rc.bottom - rc.top, 200);

  ::SendMessageW(wnd->m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(0xFFF6, 50));
  rc = WindowRect(browser_window);
  // The low word 0xFFF6 is -10 as a signed 16-bit value but 65526 as an unsigned one. Accepting
  // anything up to zero allows for a window that clamps a negative width.
  EXPECT_LE(rc.right - rc.left, 0) << "the width was read as unsigned";
  EXPECT_EQ(rc.bottom - rc.top, 50);

  ::SendMessageW(wnd->m_hWnd, WM_CLOSE, 0, 0);
  win32::RunUntilIdle();
  EXPECT_EQ(deleted_, 1);
  EXPECT_EQ(korvel::sim::LiveBrowserCount(), 0);
}

}  // namespace
