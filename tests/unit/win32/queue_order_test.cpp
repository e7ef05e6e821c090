// Retrieval order of the thread queue: posted, quit, input, paint, timer.
#include <gmock/gmock.h>

#include "win32/clock.h"
#include "win32/testing/headless_user.h"
#include "win32/idle.h"
#include "win32/thread_tasks.h"
#include "win32_test_support.h"

using ::testing::ElementsAre;

namespace win32_test {
namespace {

// Each test starts with one visible window whose creation messages and first paint have already
// been consumed, so whatever Drain returns was queued by the test itself. The manual clock keeps
// timers from falling due while a test runs.
class QueueOrderTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Installed after the base SetUp, because that one resets the win32 layer.
    clock_ = win32::InstallManualClock();
    hwnd_ = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(hwnd_, nullptr);
    Pump();  // The first paint of the new window.
    Clear();
  }

  // Retrieves until the queue is empty (without waiting), recording messages.
  std::vector<UINT> Drain() {
    std::vector<UINT> seen;
    MSG msg;
    // PeekMessageW returns TRUE for WM_QUIT as well, unlike GetMessageW, so the loop carries on
    // past a quit request and can record what comes behind it.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      seen.push_back(msg.message);
      // Dispatching is what ends a pending WM_PAINT: retrieval alone leaves the window invalid,
      // and the loop would get the same message forever.
      if (msg.message != WM_QUIT) DispatchMessageW(&msg);
    }
    return seen;
  }

  std::shared_ptr<win32::ManualClock> clock_;
  HWND hwnd_ = nullptr;
};

TEST_F(QueueOrderTest, PostedMessagesComeInPostingOrder) {
  for (UINT i = 0; i < 5; ++i) PostMessageW(hwnd_, WM_USER + i, i, 0);
  EXPECT_THAT(Drain(), ElementsAre(WM_USER, WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4));
}

TEST_F(QueueOrderTest, QuitComesAfterEverythingPostedBeforeIt) {
  PostMessageW(hwnd_, WM_USER, 0, 0);
  PostMessageW(hwnd_, WM_CLOSE, 0, 0);
  PostQuitMessage(7);
  MSG msg;
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
  // FALSE is how GetMessageW reports WM_QUIT. It still fills msg, and the exit code given to
  // PostQuitMessage arrives in wParam.
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

// The timer, the paint and the pointer move are set up in the reverse of the expected order, so
// arrival order alone could not make this pass.
TEST_F(QueueOrderTest, InputPaintAndTimersComeAfterPostedMessages) {
  SetTimer(hwnd_, 1, 10, nullptr);
  // Five periods of 10 ms go by, yet one WM_TIMER is expected, because missed ticks of a timer are
  // not queued separately.
  clock_->Advance(50);
  InvalidateRect(hwnd_, nullptr, TRUE);
  win32::user::MoveTo(hwnd_, 5, 5);
  PostMessageW(hwnd_, WM_USER, 0, 0);
  PostQuitMessage(0);
  const auto seen = Drain();
  // Moving the pointer is input; the quit request ends the posted part.
  EXPECT_THAT(seen, ElementsAre(WM_USER, WM_QUIT, WM_MOUSEMOVE, WM_PAINT, WM_TIMER));
}

TEST_F(QueueOrderTest, ThreadTasksInterleaveWithPostedMessages) {
  std::vector<int> order;
  // Returning nullopt only observes the message; it still goes on to DefWindowProcW. Values 1 and
  // 3 come from posted messages, 2 and 4 from tasks, so the sequence 1, 2, 3, 4 shows one common
  // order.
  SetAnswer([&](HWND, UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_USER) order.push_back(static_cast<int>(wparam));
    return std::nullopt;
  });
  PostMessageW(hwnd_, WM_USER, 1, 0);
  win32::PostThreadTask(GetCurrentThreadId(), [&] { order.push_back(2); });
  PostMessageW(hwnd_, WM_USER, 3, 0);
  win32::PostThreadTask(GetCurrentThreadId(), [&] { order.push_back(4); });
  Pump();
  EXPECT_THAT(order, ElementsAre(1, 2, 3, 4));
}

TEST_F(QueueOrderTest, PeekWithoutRemovingLeavesTheMessage) {
  PostMessageW(hwnd_, WM_USER, 42, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 42u);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueOrderTest, FiltersSelectByWindowAndRange) {
  HWND other = Create(WS_OVERLAPPEDWINDOW);
  PostMessageW(other, WM_USER, 0, 0);
  PostMessageW(hwnd_, WM_USER + 1, 0, 0);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 2, 0, 0);
  MSG msg;
  // The window filter passes over the older message for the other window.
  ASSERT_TRUE(PeekMessageW(&msg, hwnd_, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
  // A window handle of -1 selects messages posted to the thread, which have no window.
  ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
  // Only WM_USER for the other window is left by now, and it lies just below this range.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER + 1, WM_USER + 9, PM_REMOVE));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, other);
}

TEST_F(QueueOrderTest, PaintIsReportedUntilValidated) {
  SetAnswer([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // A procedure that ignores WM_PAINT entirely.
    if (message == WM_PAINT) return 0;
    return std::nullopt;
  });
  InvalidateRect(hwnd_, nullptr, FALSE);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  // The second retrieval succeeds although the first used PM_REMOVE, since WM_PAINT stands for an
  // invalid region and not for a stored entry.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
  DispatchMessageW(&msg);
  // Dispatching validated it, so the queue cannot spin on it.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueOrderTest, BadArgumentsFailWithoutBlocking) {
  MSG msg;
  // The error value is -1, which a loop testing only for nonzero would take for a message.
  EXPECT_EQ(GetMessageW(nullptr, nullptr, 0, 0), -1);
  EXPECT_EQ(GetMessageW(&msg, reinterpret_cast<HWND>(0x7777770), 0, 0), -1);
  EXPECT_FALSE(PeekMessageW(nullptr, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(DispatchMessageW(nullptr), 0);
  EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x7777770), WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(QueueOrderTest, ForgedTaskOrTimerMessagesRunNothing) {
  bool ran = false;
  win32::PostThreadTask(GetCurrentThreadId(), [&] { ran = true; });
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  // The copy differs from the real task message only in lParam, so that value must match a pending
  // task for dispatch to run one.
  MSG forged = msg;
  forged.lParam += 1000;
  DispatchMessageW(&forged);
  EXPECT_FALSE(ran);
  DispatchMessageW(&msg);
  EXPECT_TRUE(ran);
  ran = false;
  DispatchMessageW(&msg);  // A task runs once.
  EXPECT_FALSE(ran);

  MSG timer{};
  timer.hwnd = hwnd_;
  timer.message = WM_TIMER;
  timer.wParam = 5;
  timer.lParam = 0x1234;  // Not a timer procedure: must not be called.
  EXPECT_EQ(DispatchMessageW(&timer), 0);
}

}  // namespace
}  // namespace win32_test
