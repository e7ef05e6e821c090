// ShowWindow with every command, from every starting state.
#include <gmock/gmock.h>

#include "win32_test_support.h"

namespace win32_test {
namespace {

// Hidden needs no call of its own, because the window is created without WS_VISIBLE.
enum class Start { Hidden, Normal, Minimized, Maximized };
enum class End { Hidden, Normal, Minimized, Maximized };

// One row of the table: bring a window into the start state, apply the command, then compare the
// window with the remaining fields.
struct ShowCase {
  const char* name;
  Start start;
  int command;
  End end;
  // The expected return value of ShowWindow, which tells whether the window was visible before the
  // call and not whether the call worked.
  bool was_visible;
  // Whether the window is the foreground window afterwards.
  bool active_after;
};

// Edges, not sizes: the window is 500 - 100 = 400 wide and 400 - 100 = 300 high.
constexpr RECT kNormal{100, 100, 500, 400};

// Runs one test body for every ShowCase. A second visible window exists in each run, so a command
// that gives up activation has somewhere to send it.
class ShowStateTest : public WindowTest, public ::testing::WithParamInterface<ShowCase> {
 protected:
  HWND MakeWindowIn(Start start) {
    HWND hwnd = Create(WS_OVERLAPPEDWINDOW, nullptr, kNormal);
    // Another visible window to take activation when this one gives it up.
    other_ = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {0, 0, 50, 50});
    switch (start) {
      case Start::Hidden: break;
      case Start::Normal: ShowWindow(hwnd, SW_SHOWNORMAL); break;
      case Start::Minimized: ShowWindow(hwnd, SW_SHOWMINIMIZED); break;
      case Start::Maximized: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
    }
    return hwnd;
  }
  HWND other_ = nullptr;
};

TEST_P(ShowStateTest, EndsInTheExpectedState) {
  const ShowCase c = GetParam();
  HWND hwnd = MakeWindowIn(c.start);
  // A BOOL may be any nonzero value, so it is compared with FALSE before it meets a bool.
  EXPECT_EQ(ShowWindow(hwnd, c.command) != FALSE, c.was_visible);
  EXPECT_EQ(IsWindowVisible(hwnd) != FALSE, c.end != End::Hidden);
  EXPECT_EQ(IsIconic(hwnd) != FALSE, c.end == End::Minimized);
  EXPECT_EQ(IsZoomed(hwnd) != FALSE, c.end == End::Maximized);
  EXPECT_EQ(GetForegroundWindow() == hwnd, c.active_after);
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The rectangle is checked just for the normal and maximized results; for hidden and minimized
  // ones only the state flags and the saved placement count.
  if (c.end == End::Normal) {
    EXPECT_TRUE(SameRect(rect, kNormal));
  }
  if (c.end == End::Maximized) {
    EXPECT_TRUE(SameRect(rect, work));
  }
  WINDOWPLACEMENT placement{};
  // The length has to be set before the call, as the structure's size is part of the
  // GetWindowPlacement contract.
  placement.length = sizeof(placement);
  GetWindowPlacement(hwnd, &placement);
  // This holds for every row: hiding, minimizing or maximizing must not overwrite the rectangle a
  // later restore returns to.
  EXPECT_TRUE(EqualRect(&placement.rcNormalPosition, &kNormal));
}

// Similar commands are told apart by activation. From Normal, SW_SHOWMINIMIZED leaves the window
// active while SW_MINIMIZE does not; from Hidden, SW_SHOW activates while SW_SHOWNA and
// SW_SHOWNOACTIVATE do not. The first field becomes part of the test name, so it must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, ShowStateTest,
    ::testing::Values(
        ShowCase{"HideVisible", Start::Normal, SW_HIDE, End::Hidden, true, false},
        ShowCase{"HideHidden", Start::Hidden, SW_HIDE, End::Hidden, false, false},
        ShowCase{"ShowNormalFromHidden", Start::Hidden, SW_SHOWNORMAL, End::Normal, false, true},
        ShowCase{"ShowNormalFromMaximized", Start::Maximized, SW_NORMAL, End::Normal, true, true},
        ShowCase{"ShowMinimized", Start::Normal, SW_SHOWMINIMIZED, End::Minimized, true, true},
        ShowCase{"ShowMaximized", Start::Hidden, SW_SHOWMAXIMIZED, End::Maximized, false, true},
        ShowCase{"Maximize", Start::Minimized, SW_MAXIMIZE, End::Maximized, true, true},
        ShowCase{"ShowNoActivate", Start::Hidden, SW_SHOWNOACTIVATE, End::Normal, false, false},
        ShowCase{"ShowKeepsMaximized", Start::Maximized, SW_SHOW, End::Maximized, true, true},
        ShowCase{"ShowFromHidden", Start::Hidden, SW_SHOW, End::Normal, false, true},
        ShowCase{"MinimizeGivesUpActivation", Start::Normal, SW_MINIMIZE, End::Minimized, true, false},
        ShowCase{"ShowMinNoActive", Start::Hidden, SW_SHOWMINNOACTIVE, End::Minimized, false, false},
        ShowCase{"ShowNa", Start::Hidden, SW_SHOWNA, End::Normal, false, false},
        ShowCase{"RestoreFromMinimized", Start::Minimized, SW_RESTORE, End::Normal, true, true},
        ShowCase{"RestoreFromMaximized", Start::Maximized, SW_RESTORE, End::Normal, true, true},
        ShowCase{"RestoreFromHidden", Start::Hidden, SW_RESTORE, End::Normal, false, true},
        ShowCase{"ShowDefault", Start::Minimized, SW_SHOWDEFAULT, End::Normal, true, true}),
    [](const auto& info) { return info.param.name; });

using ShowWindowTest = WindowTest;

// The minimized window has to remember that it was maximized. The first SW_RESTORE therefore goes
// back to maximized, and only the second one reaches kNormal.
TEST_F(ShowWindowTest, RestoringAMinimisedMaximisedWindowMaximisesItAgain) {
  HWND hwnd = Create(WS_OVERLAPPEDWINDOW, nullptr, kNormal);
  ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  ShowWindow(hwnd, SW_MINIMIZE);
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(hwnd));
  ShowWindow(hwnd, SW_RESTORE);
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  EXPECT_TRUE(EqualRect(&rect, &kNormal));
}

TEST_F(ShowWindowTest, SizeMessagesTellTheNewState) {
  HWND hwnd = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, kNormal);
  // Drops what creation logged, so the sizes below come from the three ShowWindow calls.
  Clear();
  ShowWindow(hwnd, SW_MINIMIZE);
  ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  ShowWindow(hwnd, SW_RESTORE);
  std::vector<WPARAM> kinds;
  for (const auto& received : Log({WM_SIZE})) kinds.push_back(received.wparam);
  EXPECT_THAT(kinds, ::testing::ElementsAre(SIZE_MINIMIZED, SIZE_MAXIMIZED, SIZE_RESTORED));
  // WM_SIZE packs the width in the low word and the height in the high word. The restored window
  // reports 400 by 300, the full extent of kNormal.
  EXPECT_EQ(Log({WM_SIZE}).back().lparam, MAKELPARAM(400, 300));
}

TEST_F(ShowWindowTest, VisibilityNeedsEveryAncestorVisible) {
  HWND parent = Create(WS_OVERLAPPEDWINDOW);
  HWND child = Create(WS_CHILD | WS_VISIBLE, parent, {0, 0, 10, 10});
  // The child has WS_VISIBLE itself, but its parent is still hidden.
  EXPECT_FALSE(IsWindowVisible(child));
  ShowWindow(parent, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(child));
  // A child never takes activation.
  EXPECT_EQ(GetForegroundWindow(), parent);
}

TEST_F(ShowWindowTest, ShowWindowMessageOnlyOnVisibilityChange) {
  HWND hwnd = Create(WS_OVERLAPPEDWINDOW);
  ShowWindow(hwnd, SW_SHOW);
  ShowWindow(hwnd, SW_SHOW);
  ShowWindow(hwnd, SW_HIDE);
  std::vector<WPARAM> shown;
  for (const auto& received : Log({WM_SHOWWINDOW})) shown.push_back(received.wparam);
  // Three calls give two messages, since the second SW_SHOW changes nothing. The wparam is TRUE
  // when showing and FALSE when hiding.
  EXPECT_THAT(shown, ::testing::ElementsAre(TRUE, FALSE));
}

TEST_F(ShowWindowTest, BadCommandOrHandleFails) {
  HWND hwnd = Create();
  // FALSE is also the normal answer for a window that was hidden, so the last error is what proves
  // the refusal.
  EXPECT_FALSE(ShowWindow(hwnd, 42));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(ShowWindow(reinterpret_cast<HWND>(0x7777770), SW_SHOW));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

}  // namespace
}  // namespace win32_test
