// Idle behaviour: pending work elsewhere, idle hooks, running until idle.
#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include "win32/clock.h"
#include "win32/idle.h"
#include "win32/thread_tasks.h"
#include "win32_test_support.h"

namespace win32_test {
namespace {

using IdleTest = WindowTest;

// The probe reports pending work until the worker has posted, so RunUntilIdle must not take an
// empty queue alone for idleness.
TEST_F(IdleTest, RunUntilIdleWaitsForWorkThatWillPostBack) {
  std::atomic<bool> pending{true};
  std::atomic<bool> go{false};
  const auto probe = win32::RegisterPendingWorkProbe([&] { return pending.load(); });
  bool delivered = false;
  const DWORD ui = GetCurrentThreadId();
  std::thread worker([&] {
    while (!go) std::this_thread::yield();
    win32::PostThreadTask(ui, [&] { delivered = true; });
    // Cleared only after the post. The other way round, RunUntilIdle could find the queue empty
    // and nothing pending, and return before the task arrives.
    pending = false;
  });
  go = true;
  win32::RunUntilIdle();
  worker.join();
  win32::UnregisterPendingWorkProbe(probe);
  EXPECT_TRUE(delivered);
}

TEST_F(IdleTest, PendingWorkHoldsVirtualTimeBack) {
  auto clock = win32::InstallManualClock(0);
  HWND hwnd = Create();
  SetTimer(hwnd, 1, 1000, nullptr);
  std::atomic<bool> pending{true};
  const auto probe = win32::RegisterPendingWorkProbe([&] { return pending.load(); });
  // Starts at 1 because 0 is the expected time: a task that never ran cannot pass for one that ran
  // at time 0.
  std::uint64_t time_at_post = 1;
  const DWORD ui = GetCurrentThreadId();
  std::thread worker([&] {
    win32::PostThreadTask(ui, [&] { time_at_post = clock->NowMs(); });
    pending = false;
    win32::NotifyPendingWorkChanged();
  });
  MSG msg;
  // The posted task comes first: time does not jump to the timer meanwhile.
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  DispatchMessageW(&msg);
  worker.join();
  win32::UnregisterPendingWorkProbe(probe);
  EXPECT_EQ(time_at_post, 0u);
}

TEST_F(IdleTest, IdleHookPlaysStepsUntilItHasNothingLeft) {
  HWND hwnd = Create();
  int steps = 0;
  win32::SetIdleHook([&] {
    // The hook posts for steps 0, 1 and 2. Its fourth call finds steps at 3 and returns false,
    // which lets RunUntilIdle end with three messages dispatched.
    if (steps == 3) return false;
    PostMessageW(hwnd, WM_USER, static_cast<WPARAM>(steps++), 0);
    return true;
  });
  const auto result = win32::RunUntilIdle();
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(result.dispatched, 3);
  EXPECT_EQ(Messages({WM_USER}).size(), 3u);
}

TEST_F(IdleTest, IdleHookRunsInsideTheProgramsOwnLoop) {
  HWND hwnd = Create();
  win32::SetIdleHook([&] {
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    // The hook takes itself out, so just one WM_CLOSE is posted.
    win32::SetIdleHook(nullptr);
    return true;
  });
  SetAnswer([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_DESTROY) PostQuitMessage(3);
    return std::nullopt;
  });
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  // WM_CLOSE leads to the window's destruction, WM_DESTROY posts quit code 3, and GetMessageW then
  // returns 0 with that code in wParam.
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(IdleTest, RunUntilIdleStopsAtQuit) {
  HWND hwnd = Create();
  PostQuitMessage(9);
  // Posted after the quit, yet still dispatched: WM_QUIT is only handed out once no posted
  // messages are left, hence the count of 1.
  PostMessageW(hwnd, WM_USER, 0, 0);
  const auto result = win32::RunUntilIdle();
  EXPECT_TRUE(result.quit);
  EXPECT_EQ(result.exit_code, 9);
  EXPECT_EQ(result.dispatched, 1);
}

}  // namespace
}  // namespace win32_test
