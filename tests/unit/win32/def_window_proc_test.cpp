// What the default window procedure does with the messages programs pass on.
#include <gmock/gmock.h>

#include "win32_test_support.h"

using ::testing::ElementsAre;

namespace win32_test {
namespace {

using DefWindowProcTest = WindowTest;

TEST_F(DefWindowProcTest, CloseDestroysUnlessTheWindowRefuses) {
  HWND refusing = Create();
  HWND plain = Create();
  // An answer replaces the default handling, while nullopt leaves the message to it. The refusing
  // window answers WM_CLOSE itself, so the step that would destroy it is not reached.
  SetAnswer([refusing](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (hwnd == refusing && message == WM_CLOSE) return 0;
    return std::nullopt;
  });
  SendMessageW(refusing, WM_CLOSE, 0, 0);
  SendMessageW(plain, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(refusing));
  EXPECT_FALSE(IsWindow(plain));
}

TEST_F(DefWindowProcTest, TextIsStoredAndCopiedWithinTheBuffer) {
  HWND hwnd = Create();
  EXPECT_TRUE(SetWindowTextW(hwnd, L"新标签页 - Tolmira"));
  // Four Chinese characters, three for " - " and seven for the name make 14, without the
  // terminator.
  EXPECT_EQ(GetWindowTextLengthW(hwnd), 14);
  wchar_t small[5] = {L'x', L'x', L'x', L'x', L'x'};
  // The size counts the terminator: a buffer of 5 takes 4 characters and a null, and the result is
  // 4. With size 0 nothing is copied and the result is 0.
  EXPECT_EQ(GetWindowTextW(hwnd, small, 5), 4);
  EXPECT_STREQ(small, L"新标签页");
  EXPECT_EQ(GetWindowTextW(hwnd, small, 0), 0);
  // A null text empties the title instead of leaving the old one.
  EXPECT_TRUE(SetWindowTextW(hwnd, nullptr));
  EXPECT_EQ(GetWindowTextLengthW(hwnd), 0);
}

struct SysCommandCase {
  const char* name;
  WPARAM command;
  // The three flags are the state expected after the command. A destroyed window is neither iconic
  // nor zoomed, so the Close case has all three false.
  bool alive;
  bool iconic;
  bool zoomed;
};

class SysCommandTest : public WindowTest, public ::testing::WithParamInterface<SysCommandCase> {};

TEST_P(SysCommandTest, ActsOnTheWindow) {
  HWND hwnd = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // Starting maximized makes each outcome visible: Restore has something to undo, and the Other
  // case shows an unhandled command by leaving the window zoomed.
  ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  // With the extra bit SC_CLOSE, 0xF060, arrives as 0xF062, so comparing the raw value with the
  // constant would miss it.
  SendMessageW(hwnd, WM_SYSCOMMAND, GetParam().command | 0x2, 0);  // Low bits are ignored.
  EXPECT_EQ(IsWindow(hwnd) != FALSE, GetParam().alive);
  EXPECT_EQ(IsIconic(hwnd) != FALSE, GetParam().iconic);
  EXPECT_EQ(IsZoomed(hwnd) != FALSE, GetParam().zoomed);
}

INSTANTIATE_TEST_SUITE_P(Commands, SysCommandTest,
                         ::testing::Values(SysCommandCase{"Close", SC_CLOSE, false, false, false},
                                           SysCommandCase{"Minimize", SC_MINIMIZE, true, true, false},
                                           SysCommandCase{"Restore", SC_RESTORE, true, false, false},
                                           SysCommandCase{"Maximize", SC_MAXIMIZE, true, false, true},
                                           SysCommandCase{"Other", SC_KEYMENU, true, false, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(DefWindowProcTest, IconsAreStoredPerWindowAndSize) {
  HWND hwnd = Create();
  HICON big = CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
  // The copy gives the small slot a handle of its own, so an answer from the wrong slot is
  // noticed.
  HICON small = CopyIcon(big);
  // WM_SETICON answers the icon it replaces, which is 0 for a slot that was empty.
  EXPECT_EQ(SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
  EXPECT_EQ(SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
  EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
  EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small));
  // Setting again answers the icon it replaces.
  EXPECT_EQ(SendMessageW(hwnd, WM_SETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
  // ICON_SMALL2 finds the small icon, which also shows that emptying the big slot left this one
  // alone.
  EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_SMALL2, 0), reinterpret_cast<LRESULT>(small));
}

TEST_F(DefWindowProcTest, HitTestAndActivationDefaults) {
  HWND hwnd = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {100, 100, 200, 200});
  // WM_NCHITTEST carries screen coordinates. The window spans 100 to 200 both ways, so (150, 150)
  // is inside and (50, 50) is outside.
  EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(150, 150)), HTCLIENT);
  EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(50, 50)), HTNOWHERE);
  EXPECT_EQ(GetFocus(), hwnd);  // Activation gave it the focus.
  HWND edit = Create(WS_CHILD | WS_VISIBLE, hwnd, {0, 0, 10, 10});
  // Creating the windows has already moved the focus, so the log is emptied to leave only what
  // SetFocus causes.
  Clear();
  // SetFocus returns the previous holder. The log below then shows the loser being told before the
  // window that gains the focus.
  EXPECT_EQ(SetFocus(edit), hwnd);
  std::vector<std::pair<HWND, UINT>> focus;
  for (const auto& received : Log({WM_KILLFOCUS, WM_SETFOCUS})) focus.emplace_back(received.hwnd, received.message);
  EXPECT_THAT(focus, ElementsAre(std::pair{hwnd, UINT{WM_KILLFOCUS}}, std::pair{edit, UINT{WM_SETFOCUS}}));
  EnableWindow(edit, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);  // A disabled window gives the focus up.
  EXPECT_FALSE(IsWindowEnabled(edit));
  EXPECT_EQ(SetFocus(edit), nullptr);
}

}  // namespace
}  // namespace win32_test
