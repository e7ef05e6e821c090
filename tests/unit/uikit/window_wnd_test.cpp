/*
 * Checks a window base class by driving real windows and reading back their state. PlainWindow
 * records each message before passing it to the base class, so a test creates one, calls a method,
 * and then looks at the record or asks the system for position, visibility or foreground. Posted
 * messages are handled when a test runs the queue until idle, so order matters around that call.
 * The last two tests change process-wide settings instead: the instance, the resource script and
 * the resource path.
 */
#include <gtest/gtest.h>
#include <win32/paths.h>
#include <win32/resources.h>

#include <fstream>
#include <string>
#include <vector>

#include "UIlib.h"
#include "uikit_test_support.h"

using namespace DuiLib;

namespace {

// Records the messages it gets; can delete itself on its final message.
class PlainWindow : public CWindowWnd {
 public:
  ~PlainWindow() override {
    // A window left open by a test is destroyed here, while messages still exists for
    // HandleMessage to append to. After a final message the handle is already null, so IsWindow is
    // false and a self-deleting object does not destroy its window twice.
    if (::IsWindow(GetHWND())) {
      ::DestroyWindow(GetHWND());
    }
  }
  std::vector<std::pair<UINT, WPARAM>> messages;
  int* finals = nullptr;
  bool delete_on_final = false;
  // Starts as a non-null dummy, so a null found later proves that OnFinalMessage ran and saw a
  // cleared handle.
  HWND handle_at_final = reinterpret_cast<HWND>(1);

 protected:
  LPCTSTR GetWindowClassName() const override { return L"KitPlainWindow"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    messages.push_back({uMsg, wParam});
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  }
  void OnFinalMessage(HWND) override {
    handle_at_final = GetHWND();
    // The counter lives outside the object, so a test can still read it after the object has
    // deleted itself.
    if (finals != nullptr) ++*finals;
    // Has to stay the last statement, since no member may be touched once the object is gone.
    if (delete_on_final) delete this;
  }
};

class WindowWndTest : public uikit_test::KitTest {
 protected:
  static RECT WindowRect(HWND hwnd) {
    RECT rc = {};
    ::GetWindowRect(hwnd, &rc);
    return rc;
  }
};

TEST_F(WindowWndTest, CreateRoutesMessagesToTheObject) {
  PlainWindow window;
  EXPECT_TRUE(window.RegisterWindowClass());
  EXPECT_TRUE(window.RegisterWindowClass());  // again: harmless
  HWND hwnd = window.Create(nullptr, L"title", WS_OVERLAPPEDWINDOW, 0, 10, 20, 300, 200);
  ASSERT_NE(nullptr, hwnd);
  EXPECT_EQ(hwnd, static_cast<HWND>(window));
  // WM_NCCREATE at the front of the record means the object was bound to its handle early enough
  // to see creation itself, not just the messages after Create returned.
  ASSERT_FALSE(window.messages.empty());
  EXPECT_EQ(UINT{WM_NCCREATE}, window.messages.front().first);
  EXPECT_EQ(10, WindowRect(hwnd).left);
  EXPECT_EQ(200, WindowRect(hwnd).bottom - WindowRect(hwnd).top);

  // The overload taking a RECT turns edges into a size: 305 - 5 = 300 wide, with the top edge at
  // 6.
  RECT rc = {5, 6, 305, 206};
  PlainWindow second;
  ASSERT_NE(nullptr, second.Create(nullptr, L"", WS_OVERLAPPEDWINDOW, 0, rc));
  EXPECT_EQ(300, WindowRect(second).right - WindowRect(second).left);
  EXPECT_EQ(6, WindowRect(second).top);
}

TEST_F(WindowWndTest, FinalMessageComesAfterTheHandleIsGoneAndMayDeleteTheObject) {
  int finals = 0;
  auto* window = new PlainWindow;
  window->finals = &finals;
  window->delete_on_final = true;
  HWND hwnd = window->Create(nullptr, L"", WS_OVERLAPPEDWINDOW, 0);
  ASSERT_NE(nullptr, hwnd);
  ::DestroyWindow(hwnd);  // deletes the object
  // The object no longer exists here, so the outside counter and the saved handle are all that may
  // be used.
  EXPECT_EQ(1, finals);
  EXPECT_FALSE(::IsWindow(hwnd));

  // The same sequence without self-deletion, so the object can be inspected after its window has
  // gone.
  PlainWindow kept;
  kept.Create(nullptr, L"", WS_OVERLAPPEDWINDOW, 0);
  ::DestroyWindow(kept);
  EXPECT_EQ(nullptr, kept.handle_at_final);
  EXPECT_EQ(nullptr, kept.GetHWND());
}

TEST_F(WindowWndTest, CloseShowAndResize) {
  PlainWindow window;
  window.Create(nullptr, L"", WS_OVERLAPPEDWINDOW, 0, 0, 0, 200, 100);
  window.Close(IDCANCEL);
  // Clearing after Close shows that Close posts its message: a WM_CLOSE handled during the call
  // would be wiped here, and the record would not begin with it once the queue runs.
  window.messages.clear();
  win32::RunUntilIdle();
  ASSERT_FALSE(window.messages.empty());
  EXPECT_EQ(UINT{WM_CLOSE}, window.messages.front().first);
  EXPECT_EQ(WPARAM{IDCANCEL}, window.messages.front().second);
  EXPECT_EQ(nullptr, window.GetHWND());  // the default procedure destroyed it
  window.Close();                        // no window: nothing happens

  PlainWindow other;
  PlainWindow shown;
  other.Create(nullptr, L"", WS_OVERLAPPEDWINDOW, 0);
  shown.Create(nullptr, L"", WS_OVERLAPPEDWINDOW, 0);
  // The second argument decides activation: other is shown with true and becomes the foreground
  // window, then shown appears with false and must leave it there.
  other.ShowWindow(true, true);
  EXPECT_TRUE(::IsWindowVisible(other));
  EXPECT_EQ(other.GetHWND(), ::GetForegroundWindow());
  shown.ShowWindow(true, false);
  EXPECT_TRUE(::IsWindowVisible(shown));
  EXPECT_EQ(other.GetHWND(), ::GetForegroundWindow());
  shown.ShowWindow(false);
  EXPECT_FALSE(::IsWindowVisible(shown));

  // The size asked for is that of the client area, so frame and caption come on top. A client
  // rectangle starts at 0,0, which makes right and bottom its width and height.
  shown.ResizeClient(321, 123);
  RECT client = {};
  ::GetClientRect(shown, &client);
  EXPECT_EQ(321, client.right);
  EXPECT_EQ(123, client.bottom);
}

TEST_F(WindowWndTest, CenterWindowOnTheWorkAreaOrTheOwner) {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT work = monitor.rcWork;

  PlainWindow alone;
  alone.Create(nullptr, L"", WS_OVERLAPPEDWINDOW, 0, 0, 0, 400, 300);
  alone.CenterWindow();
  // Half the window's own size is taken off the middle of the work area: 400 / 2 = 200 across and
  // 300 / 2 = 150 down. A work area from 0 to 1920 would give a left edge of 760.
  EXPECT_EQ((work.left + work.right) / 2 - 200, WindowRect(alone).left);
  EXPECT_EQ((work.top + work.bottom) / 2 - 150, WindowRect(alone).top);
  EXPECT_EQ(400, WindowRect(alone).right - WindowRect(alone).left);

  // The first owner has its middle at 300,250; less half of 200x100 that gives 200,200. The third
  // would put the left edge at work.right - 125 and so 75 past the work area, hence the expected
  // work.right - 200.
  struct Case {
    RECT owner;
    POINT expected;  // top-left of a 200x100 owned window
  } const cases[] = {
      {{100, 100, 500, 400}, {200, 200}},                                          // centred on the owner
      {{0, 0, 100, 100}, {work.left, work.top}},                                   // kept inside, top-left
      {{work.right - 50, work.bottom - 50, work.right, work.bottom},
       {work.right - 200, work.bottom - 100}},                                     // kept inside, bottom-right
  };
  for (const Case& c : cases) {
    PlainWindow owner;
    owner.Create(nullptr, L"", WS_OVERLAPPEDWINDOW, 0, c.owner);
    // Declared after owner, so it is destroyed first, while its owner window still exists.
    PlainWindow owned;
    owned.Create(owner, L"", WS_OVERLAPPEDWINDOW, 0, 0, 0, 200, 100);
    owned.CenterWindow();
    EXPECT_EQ(c.expected.x, WindowRect(owned).left) << c.owner.left;
    EXPECT_EQ(c.expected.y, WindowRect(owned).top) << c.owner.left;
  }
}

TEST_F(WindowWndTest, SetIconLoadsBothSizesFromTheKitsInstance) {
  uikit_test::SkinFolder folder;
  // An icon file header takes 6 bytes and one directory entry 16. Numbers are little-endian, so
  // setting the low byte is enough, and no image data follows the entry.
  std::string ico(6 + 16, '\0');
  ico[2] = 1;   // icon
  ico[4] = 1;   // one image
  ico[6] = 48;  // 48x48
  ico[7] = 48;
  folder.Write("test.ico", ico);
  folder.Write("resources.rc", "106 ICON \"test.ico\"\n");
  win32::SetResourceScriptForTesting(*win32::ToPosixPath(folder.WindowsPath() + L"resources.rc"));
  // The instance has to be set before SetIcon, which looks the resource up there.
  CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));

  PlainWindow window;
  window.Create(nullptr, L"", WS_OVERLAPPEDWINDOW, 0);
  window.SetIcon(106);
  auto big = win32::DescribeIcon(reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, ICON_BIG, 0)));
  auto small = win32::DescribeIcon(reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, ICON_SMALL, 0)));
  ASSERT_TRUE(big.has_value());
  ASSERT_TRUE(small.has_value());
  EXPECT_EQ(106, big->resource_id);
  // Widths are compared with the system metrics for large and small icons, not with the 48 written
  // in the file.
  EXPECT_EQ(::GetSystemMetrics(SM_CXICON), big->width);
  EXPECT_EQ(::GetSystemMetrics(SM_CXSMICON), small->width);
  EXPECT_EQ(106, small->resource_id);
  // Script and instance outlive the window, so both are put back for the tests that follow.
  win32::SetResourceScriptForTesting("");
  CPaintManagerUI::SetInstance(nullptr);
}

TEST_F(WindowWndTest, InstancePathIsTheProgramsDirectory) {
  wchar_t module[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, module, MAX_PATH);
  // Adding 1 keeps the trailing backslash: C:\a\k.exe has its last one at index 4, so five
  // characters remain, C:\a\.
  const std::wstring expected = std::wstring(module).substr(0, std::wstring(module).rfind(L'\\') + 1);
  EXPECT_EQ(expected, CPaintManagerUI::GetInstancePath().str());
  CPaintManagerUI::SetResourcePath(L"Z:\\skins");
  EXPECT_STREQ(L"Z:\\skins\\", CPaintManagerUI::GetResourcePath().GetData());
  // A path that already ends in a backslash must not get a second one.
  CPaintManagerUI::SetResourcePath(L"Z:\\skins\\");
  EXPECT_STREQ(L"Z:\\skins\\", CPaintManagerUI::GetResourcePath().GetData());
  EXPECT_TRUE(CWndShadow::Initialize(::GetModuleHandleW(nullptr)));
  EXPECT_EQ(::GetModuleHandleW(nullptr), CWndShadow::GetInstance());
}

}  // namespace
