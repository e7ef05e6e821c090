// The UI thread waits through the display backend, and a post from any
// thread wakes that wait.
#include <gmock/gmock.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "win32/clock.h"
#include "win32/display_events.h"
#include "win32/testing/headless_display.h"
#include "win32/thread_tasks.h"
#include "win32_test_support.h"

namespace win32_test {
namespace {

// Proves that a wait without a deadline can be ended from outside. The second thread holds back
// until the wait observer has run, so the wake arrives for a wait that has already begun, not
// ahead of it as in the next test.
TEST(HeadlessDisplayWait, EndsOnAWakeFromAnotherThread) {
  win32::HeadlessDisplay display;
  std::promise<void> waiting;
  // A promise accepts one value, and a second `set_value` would throw `std::future_error`. This
  // plain observer therefore suits a test with a single wait; the parameterized test below needs a
  // guard.
  display.SetWaitObserver([&] { waiting.set_value(); });
  std::thread waker([&] {
    waiting.get_future().wait();
    display.Wake();
  });
  display.WaitForEvents(std::nullopt);  // No deadline: only the wake can end it.
  waker.join();
  EXPECT_EQ(display.Waits().woken, 1);
}

// Wakes are remembered but not queued up. Two wakes before the first wait end that wait once, and
// the second wait finds nothing and runs into its deadline: waits 2, wakes 2, but woken only 1.
TEST(HeadlessDisplayWait, WakeBeforeTheWaitEndsItAtOnceAndOnlyOnce) {
  win32::HeadlessDisplay display;
  display.Wake();
  display.Wake();
  display.WaitForEvents(std::nullopt);
  display.WaitForEvents(std::chrono::steady_clock::now());  // Nothing left: the deadline ends it.
  const auto counts = display.Waits();
  EXPECT_EQ(counts.waits, 2);
  EXPECT_EQ(counts.woken, 1);
  EXPECT_EQ(counts.wakes, 2);
}

// How the message loop ended: `Dispatched` once `done` was seen, `Quit` once `GetMessageW`
// returned FALSE.
enum class Outcome { Dispatched, Quit };

struct WakeCase {
  const char* name;
  // Runs on another thread while the UI thread waits; `done` is set by what
  // it sent once that reaches the UI thread.
  std::function<void(HWND hwnd, DWORD ui_thread, std::atomic<bool>& done)> post;
  Outcome outcome;
};

class WakeTest : public WindowTest, public ::testing::WithParamInterface<WakeCase> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A hidden window: it makes this the UI thread without paints to deliver.
    hwnd_ = Create(WS_OVERLAPPEDWINDOW);
    ASSERT_NE(hwnd_, nullptr);
    // Deliver and forget what creating the window caused, so that the loop in the test finds an
    // empty queue and really has to wait.
    Pump();
    Clear();
  }
  HWND hwnd_ = nullptr;
};

// The poster thread sleeps until the UI thread reports its first wait, then sends one kind of
// post. The loop must come out of `GetMessageW` with the expected outcome, and the wake counter
// must have risen across the post.
TEST_P(WakeTest, GetMessageWaitsThroughTheBackendAndThePostWakesIt) {
  std::atomic<bool> done{false};
  SetAnswer([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Covers the posts that arrive at the window: WM_APP from `PostMessageW` and WM_MOUSEMOVE from
    // the reported pointer input.
    if (message == WM_APP || message == WM_MOUSEMOVE) done = true;
    return std::nullopt;
  });
  auto* display = win32::Headless();
  ASSERT_NE(display, nullptr);
  std::promise<void> waiting;
  std::atomic<bool> first{true};
  display->SetWaitObserver([&] {
    // The loop may wait more than once. The exchange lets only the first wait set the promise,
    // because a second `set_value` would throw.
    if (first.exchange(false)) waiting.set_value();
  });
  // Plain ints are enough: the poster writes them, and this thread reads them only after `join`,
  // which orders the accesses.
  int wakes_before = 0;
  int wakes_after = 0;
  const DWORD ui_thread = GetCurrentThreadId();
  std::thread poster([&] {
    waiting.get_future().wait();
    wakes_before = display->Waits().wakes;
    GetParam().post(hwnd_, ui_thread, done);
    wakes_after = display->Waits().wakes;
  });
  Outcome outcome = Outcome::Dispatched;
  MSG msg{};
  for (;;) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == FALSE) {
      outcome = Outcome::Quit;
      break;
    }
    ASSERT_NE(got, -1);
    // A thread message has no window, so `DispatchMessageW` brings it to no window procedure and
    // the answer above never sees it. It has to be recognised here.
    if (msg.hwnd == nullptr && msg.message == WM_APP) done = true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    // Checked after the dispatch, since the window procedure is what sets the flag for window
    // messages.
    if (done) break;
  }
  poster.join();
  // The observer refers to locals of this test, so it must be detached before they go out of
  // scope.
  display->SetWaitObserver(nullptr);
  EXPECT_EQ(outcome, GetParam().outcome);
  EXPECT_GE(display->Waits().waits, 1);
  EXPECT_GT(wakes_after, wakes_before);  // The post itself woke the backend.
}

INSTANTIATE_TEST_SUITE_P(
    Posts, WakeTest,
    ::testing::Values(
        WakeCase{"PostMessage", [](HWND hwnd, DWORD, std::atomic<bool>&) { PostMessageW(hwnd, WM_APP, 0, 0); },
                 Outcome::Dispatched},
        WakeCase{"PostThreadMessage",
                 [](HWND, DWORD ui, std::atomic<bool>&) { PostThreadMessageW(ui, WM_APP, 0, 0); },
                 Outcome::Dispatched},
        WakeCase{"ThreadTask",
                 [](HWND, DWORD ui, std::atomic<bool>& done) {
                   win32::PostThreadTask(ui, [&done] { done = true; });
                 },
                 Outcome::Dispatched},
        WakeCase{"Quit", [](HWND, DWORD ui, std::atomic<bool>&) { PostThreadMessageW(ui, WM_QUIT, 3, 0); },
                 Outcome::Quit},
        WakeCase{"ReportedInput",
                 [](HWND hwnd, DWORD, std::atomic<bool>&) {
                   win32::events::PointerMoved(hwnd, {5, 5}, win32::Modifiers::None);
                 },
                 Outcome::Dispatched}),
    [](const auto& info) { return info.param.name; });

// A thread that is not the UI thread posts to and reads from its own queue without touching the
// display backend. Both counters must therefore read the same before the post and after the worker
// has finished.
TEST_F(WindowTest, OtherThreadsKeepTheirOwnWait) {
  ASSERT_NE(Create(), nullptr);  // This thread is the UI thread.
  auto* display = win32::Headless();
  std::promise<DWORD> ready;
  UINT received = 0;
  std::thread worker([&] {
    MSG msg{};
    // The queue has to exist before the id is handed out, because `PostThreadMessageW` fails for a
    // thread that has none.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // Makes the queue.
    ready.set_value(GetCurrentThreadId());
    // Above zero leaves out both WM_QUIT (0) and an error (-1), so `received` stays 0 in those
    // cases.
    if (GetMessageW(&msg, nullptr, 0, 0) > 0) received = msg.message;
  });
  const DWORD worker_id = ready.get_future().get();
  const int waits_before = display->Waits().waits;
  const int wakes_before = display->Waits().wakes;
  EXPECT_TRUE(PostThreadMessageW(worker_id, WM_APP, 0, 0));
  worker.join();
  EXPECT_EQ(received, static_cast<UINT>(WM_APP));
  EXPECT_EQ(display->Waits().waits, waits_before);
  EXPECT_EQ(display->Waits().wakes, wakes_before);
}

// Waiting moves a manual clock forward to the next due timer. It starts at 1000 and the timer is
// due after 2000, so the clock reads 3000 when WM_TIMER arrives.
TEST_F(WindowTest, ManualClockStillJumpsToTheNextTimer) {
  auto clock = win32::InstallManualClock(1000);
  const HWND hwnd = Create();
  ASSERT_NE(hwnd, nullptr);
  SetTimer(hwnd, 4, 2000, nullptr);
  MSG msg{};
  // Other messages may come first, so they are dispatched until the timer shows up.
  do {
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    DispatchMessageW(&msg);
  } while (msg.message != WM_TIMER);
  EXPECT_EQ(msg.wParam, 4u);
  EXPECT_EQ(clock->NowMs(), 3000u);
}

}  // namespace
}  // namespace win32_test
