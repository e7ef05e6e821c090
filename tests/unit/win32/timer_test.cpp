// Timers on virtual time: nothing here waits for real time to pass.
#include <gmock/gmock.h>

#include "win32/clock.h"
#include "win32/idle.h"
#include "win32_test_support.h"

using ::testing::ElementsAre;

namespace win32_test {
namespace {

// The clock starts at 5000 and moves only when the test or the message loop advances it, which
// lets the tests compare exact times.
class TimerTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    clock_ = win32::InstallManualClock(5000);
    hwnd_ = Create();
    Clear();
  }

  // Virtual times (relative to the start) at which WM_TIMER with `id` arrived.
  std::vector<std::uint64_t> TimesOf(UINT_PTR id) const { return times_.count(id) ? times_.at(id) : std::vector<std::uint64_t>{}; }

  // Installs the fixture's one answer, so a later SetAnswer in a test replaces this recorder.
  void RecordTimers() {
    SetAnswer([this](HWND, UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
      // Subtracts the start value given to InstallManualClock in SetUp; the two numbers must
      // change together.
      if (message == WM_TIMER) times_[wparam].push_back(clock_->NowMs() - 5000);
      return std::nullopt;
    });
  }

  std::shared_ptr<win32::ManualClock> clock_;
  HWND hwnd_ = nullptr;
  std::map<UINT_PTR, std::vector<std::uint64_t>> times_;
};

TEST_F(TimerTest, RunUntilIdleForFiresEachPeriodAndEndsAtTheLimit) {
  RecordTimers();
  SetTimer(hwnd_, 101, 2000, nullptr);
  SetTimer(hwnd_, 7, 3000, nullptr);
  // Timer 101 fires at 2000, 4000 and 6000; its next tick at 8000 is past the limit. The clock
  // still runs on to 6500 after the last tick, so the tick count ends at 5000 + 6500 = 11500.
  win32::RunUntilIdleFor(6500);
  EXPECT_THAT(TimesOf(101), ElementsAre(2000, 4000, 6000));
  EXPECT_THAT(TimesOf(7), ElementsAre(3000, 6000));
  EXPECT_EQ(GetTickCount64(), 5000u + 6500u);
  EXPECT_EQ(GetTickCount(), 11500u);
}

TEST_F(TimerTest, SettingTheSameIdAgainRestartsIt) {
  RecordTimers();
  SetTimer(hwnd_, 101, 2000, nullptr);
  win32::RunUntilIdleFor(1500);
  EXPECT_EQ(SetTimer(hwnd_, 101, 2000, nullptr), 101u);  // A second status text restarts the period.
  // The restart at 1500 moves the due time from 2000 to 3500. This run ends at 3400, and the next
  // 100 ms reach it exactly.
  win32::RunUntilIdleFor(1900);
  EXPECT_TRUE(TimesOf(101).empty());
  win32::RunUntilIdleFor(100);
  EXPECT_THAT(TimesOf(101), ElementsAre(3500));
}

TEST_F(TimerTest, KilledTimersStopAndUnknownOnesFail) {
  RecordTimers();
  SetAnswer([this](HWND hwnd, UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_TIMER) return std::nullopt;
    times_[wparam].push_back(clock_->NowMs() - 5000);
    KillTimer(hwnd, wparam);  // A one-shot, as the status text uses it.
    return 0;
  });
  SetTimer(hwnd_, 101, 2000, nullptr);
  // Long enough for five periods, so a timer that survived KillTimer would show up as extra
  // entries.
  win32::RunUntilIdleFor(10000);
  EXPECT_THAT(TimesOf(101), ElementsAre(2000));
  EXPECT_FALSE(KillTimer(hwnd_, 101));
  EXPECT_FALSE(KillTimer(reinterpret_cast<HWND>(0x7777770), 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(TimerTest, TimerProceduresRunInsteadOfTheWindowProcedure) {
  // Static because a lambda converts to a plain function pointer only without captures. It is
  // cleared first since it outlives a single run of the test.
  static std::vector<UINT_PTR> calls;
  calls.clear();
  const auto proc = [](HWND, UINT message, UINT_PTR id, DWORD) {
    if (message == WM_TIMER) calls.push_back(id);
  };
  // Without a window the requested id is ignored and the returned value is the one that identifies
  // the timer.
  const UINT_PTR thread_timer = SetTimer(nullptr, 0, 100, +proc);
  ASSERT_NE(thread_timer, 0u);
  SetTimer(hwnd_, 3, 100, +proc);
  win32::RunUntilIdleFor(100);
  EXPECT_THAT(calls, ::testing::UnorderedElementsAre(thread_timer, 3u));
  EXPECT_TRUE(Messages({WM_TIMER}).empty());
}

TEST_F(TimerTest, GetMessageAdvancesVirtualTimeWhenNothingElseIsReady) {
  SetTimer(hwnd_, 1, 60000, nullptr);
  MSG msg;
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  // The wait jumps straight to the due time: 5000 + 60000 = 65000.
  EXPECT_EQ(clock_->NowMs(), 65000u);
}

TEST_F(TimerTest, DestroyedWindowsLoseTheirTimers) {
  SetTimer(hwnd_, 1, 10, nullptr);
  DestroyWindow(hwnd_);
  // Removes the messages of the destruction itself before the run, which spans 100 periods of the
  // lost timer.
  Clear();
  win32::RunUntilIdleFor(1000);
  EXPECT_TRUE(Messages({WM_TIMER}).empty());
}

TEST_F(TimerTest, SleepPassesVirtualTime) {
  Sleep(250);
  EXPECT_EQ(GetTickCount64(), 5250u);
}

TEST(TimerRealClockTest, RealClockMovesForward) {
  // This test has no fixture to reset the layer, so it does so itself before reading the clock.
  win32::ResetForTesting();
  const ULONGLONG before = GetTickCount64();
  Sleep(2);
  // Asks for one millisecond after sleeping two, which leaves room for tick rounding.
  EXPECT_GE(GetTickCount64(), before + 1);
}

}  // namespace
}  // namespace win32_test
