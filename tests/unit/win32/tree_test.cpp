// Parents, owners, siblings, enumeration and search.
#include <gmock/gmock.h>

#include "win32_test_support.h"

using ::testing::ElementsAre;

namespace win32_test {
namespace {

// Builds a small tree: top_ holds first_ and second_, first_ holds inner_, and popup_ is a
// separate top-level window owned by top_. Creation order matters, because the sibling and
// enumeration tests depend on it.
class TreeTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    top_ = Create(WS_OVERLAPPEDWINDOW);
    first_ = Create(WS_CHILD, top_, {0, 0, 10, 10});
    second_ = Create(WS_CHILD, top_, {0, 0, 10, 10});
    inner_ = Create(WS_CHILD, first_, {0, 0, 5, 5});
    popup_ = Create(WS_POPUP, first_);  // Owned by first_'s top level.
  }
  HWND top_, first_, second_, inner_, popup_;
};

TEST_F(TreeTest, RelationsFollowTheTree) {
  EXPECT_EQ(GetParent(first_), top_);
  EXPECT_EQ(GetParent(top_), nullptr);
  EXPECT_EQ(GetParent(popup_), top_);  // A popup's parent is its owner.
  EXPECT_EQ(GetWindow(popup_, GW_OWNER), top_);
  EXPECT_EQ(GetWindow(top_, GW_CHILD), first_);
  EXPECT_EQ(GetWindow(first_, GW_HWNDNEXT), second_);
  EXPECT_EQ(GetWindow(second_, GW_HWNDPREV), first_);
  EXPECT_EQ(GetWindow(second_, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetAncestor(inner_, GA_ROOT), top_);
  EXPECT_EQ(GetAncestor(inner_, GA_PARENT), first_);
  // GA_PARENT goes on to the desktop for a top-level window, where GetParent answers null.
  EXPECT_EQ(GetAncestor(top_, GA_PARENT), GetDesktopWindow());
  // GA_ROOTOWNER follows owner links as well as parents, which leads from the popup to top_.
  EXPECT_EQ(GetAncestor(popup_, GA_ROOTOWNER), top_);
  EXPECT_TRUE(IsChild(top_, inner_));
  EXPECT_FALSE(IsChild(first_, second_));
}

TEST_F(TreeTest, DesktopIsARealWindowWithoutOwner) {
  HWND desktop = GetDesktopWindow();
  EXPECT_TRUE(IsWindow(desktop));
  EXPECT_EQ(GetWindow(desktop, GW_OWNER), nullptr);
  // The top-level windows are the desktop's children.
  EXPECT_NE(GetWindow(desktop, GW_CHILD), nullptr);
  RECT rect{};
  GetWindowRect(desktop, &rect);
  EXPECT_EQ(rect.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_FALSE(DestroyWindow(desktop));
}

TEST_F(TreeTest, SetParentMovesTheWindowAndAnswersThePreviousParent) {
  EXPECT_EQ(SetParent(inner_, second_), first_);
  EXPECT_EQ(GetParent(inner_), second_);
  // A null parent means the desktop, and the previous parent is still returned.
  EXPECT_EQ(SetParent(inner_, nullptr), second_);
  EXPECT_EQ(GetAncestor(inner_, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(SetParent(inner_, first_), GetDesktopWindow());
  // A window cannot go under its own descendant.
  EXPECT_EQ(SetParent(first_, inner_), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(TreeTest, EnumerationVisitsInOrderAndStopsWhenAsked) {
  std::vector<HWND> seen;
  // Has no captures so that it converts to the callback type; the vector is passed through LPARAM
  // instead.
  const auto collect = [](HWND hwnd, LPARAM lparam) -> BOOL {
    reinterpret_cast<std::vector<HWND>*>(lparam)->push_back(hwnd);
    return TRUE;
  };
  EXPECT_TRUE(EnumChildWindows(top_, collect, reinterpret_cast<LPARAM>(&seen)));
  // Descendants are included, each one right after its parent, so inner_ comes before second_.
  EXPECT_THAT(seen, ElementsAre(first_, inner_, second_));
  seen.clear();
  EXPECT_TRUE(EnumWindows(collect, reinterpret_cast<LPARAM>(&seen)));
  EXPECT_THAT(seen, ElementsAre(popup_, top_));  // Newest top level first.
  int calls = 0;
  // The first call raises the counter to 1, and 1 > 5 is FALSE. That stops the enumeration at once
  // and becomes the result of EnumWindows.
  EXPECT_FALSE(EnumWindows([](HWND, LPARAM lparam) -> BOOL { return ++*reinterpret_cast<int*>(lparam) > 5; },
                           reinterpret_cast<LPARAM>(&calls)));
  EXPECT_EQ(calls, 1);
}

TEST_F(TreeTest, FindWindowMatchesClassAndTitleWithoutCase) {
  SetWindowTextW(top_, L"Main");
  EXPECT_EQ(FindWindowW(L"recordingwindow", L"MAIN"), top_);
  EXPECT_EQ(FindWindowW(nullptr, L"main"), top_);
  // The class matches but the title does not; both must match when both are given.
  EXPECT_EQ(FindWindowW(kClass, L"other"), nullptr);
  EXPECT_EQ(FindWindowW(L"NoSuchClass", nullptr), nullptr);
  DWORD process = 0;
  EXPECT_EQ(GetWindowThreadProcessId(top_, &process), GetCurrentThreadId());
  EXPECT_EQ(process, GetCurrentProcessId());
}

TEST_F(TreeTest, PropertiesAndLongsBelongToTheirWindow) {
  int object = 0;
  EXPECT_TRUE(SetPropW(top_, L"Win32WndClass", &object));
  EXPECT_EQ(GetPropW(top_, L"win32wndclass"), &object);
  EXPECT_EQ(GetPropW(first_, L"Win32WndClass"), nullptr);
  EXPECT_EQ(RemovePropW(top_, L"Win32WndClass"), &object);
  EXPECT_EQ(GetPropW(top_, L"Win32WndClass"), nullptr);
  // The return value is the previous one, which is 0 for a window that never had user data set.
  EXPECT_EQ(SetWindowLongPtrW(top_, GWLP_USERDATA, 77), 0);
  EXPECT_EQ(GetWindowLongPtrW(top_, GWLP_USERDATA), 77);
  EXPECT_NE(GetWindowLongPtrW(top_, GWL_STYLE) & WS_CAPTION, 0);
  SetWindowLongPtrW(top_, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
  EXPECT_EQ(GetWindowLongPtrW(top_, GWL_EXSTYLE), WS_EX_TOOLWINDOW);
  // One pair is expected for the whole life of the window: changing the extended style sends it,
  // while setting user data does not.
  EXPECT_THAT(Messages({WM_STYLECHANGING, WM_STYLECHANGED}), ElementsAre(WM_STYLECHANGING, WM_STYLECHANGED));
  // The recording class reserves no extra window bytes, so a positive offset has nothing to refer
  // to. The last error separates this 0 from a stored 0.
  EXPECT_EQ(GetWindowLongPtrW(top_, 4096), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
}

TEST_F(TreeTest, ReplacingTheProcedureRoutesMessages) {
  // Static so that the procedure below needs no captures and can become a plain function pointer.
  static int calls = 0;
  calls = 0;
  const auto proc = [](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
    if (message == WM_USER) ++calls;
    return DefWindowProcW(hwnd, message, wparam, lparam);
  };
  const LONG_PTR previous = SetWindowLongPtrW(top_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+proc));
  SendMessageW(top_, WM_USER, 0, 0);
  EXPECT_EQ(calls, 1);
  // The new procedure calls DefWindowProcW and not the old procedure, so the recorder never saw
  // the message.
  EXPECT_TRUE(Messages({WM_USER}).empty());
  // Calls the earlier procedure through the value SetWindowLongPtrW returned, and the message now
  // reaches the log.
  CallWindowProcW(reinterpret_cast<WNDPROC>(previous), top_, WM_USER, 0, 0);
  EXPECT_EQ(Messages({WM_USER}).size(), 1u);
}

}  // namespace
}  // namespace win32_test
