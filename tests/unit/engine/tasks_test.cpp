/*
 * Checks how tasks travel between the engine's threads and how the UI message loop starts, ends
 * and goes idle. TasksTest starts the engine before each test, whereas RefusedPostTest leaves it
 * stopped to see posts being refused. UI tasks wait until the test thread runs a loop, while IO
 * and file tasks run on threads of their own. Tests therefore read results only after a loop has
 * returned, the engine has gone idle or shutdown has drained the threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "include/cef_app.h"
#include "include/wrapper/cef_closure_task.h"
#include "unit/engine/engine_fixture.h"
#include "win32/clock.h"
#include "win32/idle.h"
#include "windows.h"

namespace {

using engine_test::FlagTask;

class TasksTest : public engine_test::EngineTest {
 protected:
  // The base fixture has to be set up before the engine is started.
  void SetUp() override {
    engine_test::EngineTest::SetUp();
    StartEngine();
  }

  // Posts `closure` to `thread`, failing the test when refused.
  static void Post(CefThreadId thread, base::OnceClosure closure) {
    // A failed ASSERT leaves only this helper; the calling test goes on, though it is marked as
    // failed.
    ASSERT_TRUE(CefPostTask(thread, std::move(closure)));
  }
};

// Posting from the UI thread itself must not run the task on the spot, hence the empty log before
// the loop. The second task quits, as CefRunMessageLoop would otherwise keep waiting.
TEST_F(TasksTest, UiTaskPostedOnTheUiThreadRunsLaterFromTheLoop) {
  std::vector<std::string> log;
  Post(TID_UI, base::BindOnce([](std::vector<std::string>* out) { out->push_back("first"); }, &log));
  Post(TID_UI, base::BindOnce([](std::vector<std::string>* out) {
         out->push_back("second");
         CefQuitMessageLoop();
       },
       &log));
  EXPECT_TRUE(log.empty());
  CefRunMessageLoop();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TasksTest, ThreadIdentityIsReportedPerThread) {
  // The starting values are the opposite of what is expected, so a task that never ran fails the
  // checks.
  struct Seen {
    bool ui = true;
    bool io = false;
    bool file = true;
  };
  Seen on_io;
  std::vector<bool> on_file;
  EXPECT_TRUE(CefCurrentlyOn(TID_UI));
  EXPECT_FALSE(CefCurrentlyOn(TID_IO));
  EXPECT_FALSE(CefCurrentlyOn(TID_FILE));
  Post(TID_IO, base::BindOnce(
                   [](Seen* seen) {
                     seen->ui = CefCurrentlyOn(TID_UI);
                     seen->io = CefCurrentlyOn(TID_IO);
                     seen->file = CefCurrentlyOn(TID_FILE);
                   },
                   &on_io));
  Post(TID_FILE_USER_BLOCKING, base::BindOnce(
                                   [](std::vector<bool>* seen) {
                                     // The three file identifiers all answer true from one file
                                     // task, since they stand for the same thread here; UI and IO
                                     // answer false.
                                     for (CefThreadId id : {TID_FILE_BACKGROUND, TID_FILE_USER_VISIBLE,
                                                            TID_FILE_USER_BLOCKING, TID_UI, TID_IO}) {
                                       seen->push_back(CefCurrentlyOn(id));
                                     }
                                   },
                                   &on_file));
  CefShutdown();  // Drains both threads.
  EXPECT_FALSE(on_io.ui);
  EXPECT_TRUE(on_io.io);
  EXPECT_FALSE(on_io.file);
  EXPECT_EQ(on_file, (std::vector<bool>{true, true, true, false, false}));
}

// Goes from the test thread to IO and back to the UI thread. The inner task sets the flag before
// it quits, so the flag is final once the loop returns.
TEST_F(TasksTest, IoTaskPostsBackToTheUiThread) {
  std::atomic<bool> ran_on_ui{false};
  Post(TID_IO, base::BindOnce(
                   [](std::atomic<bool>* flag) {
                     CefPostTask(TID_UI, base::BindOnce(
                                             [](std::atomic<bool>* inner) {
                                               *inner = CefCurrentlyOn(TID_UI);
                                               CefQuitMessageLoop();
                                             },
                                             flag));
                   },
                   &ran_on_ui));
  CefRunMessageLoop();
  EXPECT_TRUE(ran_on_ui);
}

// The quit comes from the IO thread and may arrive before or after the loop has begun to wait. The
// loop must return either way; a lost wake-up would show as a hang.
TEST_F(TasksTest, QuitFromAnotherThreadWakesTheWaitingLoop) {
  Post(TID_IO, base::BindOnce([] { CefQuitMessageLoop(); }));
  CefRunMessageLoop();
  SUCCEED() << "the loop returned";
}

// Quitting lets the current task finish but starts no further one. "after" stays queued and runs
// in the second loop, ahead of the task that ends that loop.
TEST_F(TasksTest, QuitEndsTheLoopAfterTheCurrentMessage) {
  std::vector<std::string> log;
  Post(TID_UI, base::BindOnce(
                   [](std::vector<std::string>* out) {
                     out->push_back("quitting");
                     CefQuitMessageLoop();
                   },
                   &log));
  Post(TID_UI, base::BindOnce([](std::vector<std::string>* out) { out->push_back("after"); }, &log));
  CefRunMessageLoop();
  EXPECT_EQ(log, (std::vector<std::string>{"quitting"}));
  Post(TID_UI, base::BindOnce([] { CefQuitMessageLoop(); }));
  CefRunMessageLoop();
  EXPECT_EQ(log, (std::vector<std::string>{"quitting", "after"}));
}

TEST_F(TasksTest, WmQuitEndsTheLoop) {
  bool ran = false;
  Post(TID_UI, base::BindOnce([](bool* flag) { *flag = true; }, &ran));
  // WM_QUIT is delivered only when no posted messages are left, so the task queued before it still
  // runs.
  PostQuitMessage(0);
  CefRunMessageLoop();
  EXPECT_TRUE(ran);
}

TEST_F(TasksTest, IdleWaitsForIoWorkThatPostsBack) {
  // The promise holds the IO task back until set_value, so its reply cannot reach the UI queue
  // before then.
  std::promise<void> go;
  std::shared_future<void> started = go.get_future().share();
  bool ran_on_ui = false;
  Post(TID_IO, base::BindOnce(
                   [](std::shared_future<void> wait_for, bool* flag) {
                     wait_for.wait();
                     CefPostTask(TID_UI, base::BindOnce([](bool* inner) { *inner = true; }, flag));
                   },
                   started, &ran_on_ui));
  go.set_value();
  // An empty UI queue is not enough to be idle: the call also has to wait for the IO task and then
  // run what it posts back.
  win32::RunUntilIdle();
  EXPECT_TRUE(ran_on_ui);
}

TEST_F(TasksTest, DelayedUiTaskWaitsForVirtualTime) {
  // The manual clock is installed before posting so that the delay counts in virtual time. After
  // 1999 ms the task is still waiting, and one more millisecond completes the 2000.
  win32::InstallManualClock();
  bool ran = false;
  ASSERT_TRUE(CefPostDelayedTask(TID_UI, base::BindOnce([](bool* flag) { *flag = true; }, &ran), 2000));
  win32::RunUntilIdleFor(1999);
  EXPECT_FALSE(ran);
  win32::RunUntilIdleFor(1);
  EXPECT_TRUE(ran);
}

// The UI loop has no work of its own here and lasts until the delayed task quits it from the IO
// thread.
TEST_F(TasksTest, DelayedIoTaskRuns) {
  std::atomic<bool> on_io{false};
  ASSERT_TRUE(CefPostDelayedTask(TID_IO, base::BindOnce(
                                             [](std::atomic<bool>* flag) {
                                               *flag = CefCurrentlyOn(TID_IO);
                                               CefQuitMessageLoop();
                                             },
                                             &on_io),
                                 1));
  CefRunMessageLoop();
  EXPECT_TRUE(on_io);
}

struct RefusedCase {
  const char* name;
  CefThreadId thread;
};

class RefusedPostTest : public engine_test::EngineTest, public ::testing::WithParamInterface<RefusedCase> {};

// The only reference is the one passed in the call. Seeing the task destroyed right away proves
// that a refused post keeps nothing and leaks nothing.
TEST_P(RefusedPostTest, RefusedTaskIsReleasedAtOnce) {
  bool ran = false;
  bool destroyed = false;
  EXPECT_FALSE(CefPostTask(GetParam().thread, new FlagTask(&ran, &destroyed)));
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(ran);
}

// Without CefInitialize only the UI thread exists; no process has a renderer
// thread here.
INSTANTIATE_TEST_SUITE_P(Threads, RefusedPostTest,
                         ::testing::Values(RefusedCase{"io_before_start", TID_IO},
                                           RefusedCase{"file_before_start", TID_FILE},
                                           RefusedCase{"renderer", TID_RENDERER}),
                         [](const auto& info) { return std::string(info.param.name); });

// The engine is running in this fixture, so it is the null task that causes the refusal, not a
// missing thread.
TEST_F(TasksTest, NullTaskIsRefused) {
  EXPECT_FALSE(CefPostTask(TID_UI, CefRefPtr<CefTask>()));
  EXPECT_FALSE(CefPostTask(TID_IO, CefRefPtr<CefTask>()));
}

}  // namespace
