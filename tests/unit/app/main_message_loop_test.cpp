// The main message loop: the single instance, running work on the UI thread,
// and the engine's threads.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <vector>

#include "app/main_message_loop_std.h"
#include "engine/testing.h"
#include "include/cef_app.h"
#include "include/wrapper/cef_closure_task.h"
#include "win32/idle.h"
#include "win32/testing.h"

namespace client {
namespace {

// Starts the engine for each test, since posting to its threads needs it running. The loop object
// is left to the tests, because its lifetime is part of what they check.
class MainMessageLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::testing::ResetForTesting();
    win32::ResetForTesting();
    CefMainArgs args(::GetModuleHandleW(nullptr));
    CefSettings settings;
    ASSERT_TRUE(CefInitialize(args, settings, nullptr, nullptr));
  }
  void TearDown() override {
    CefShutdown();
    engine::testing::ResetForTesting();
    win32::ResetForTesting();
  }
};

// The instance is registered while the object lives and gone once it is destroyed, so Get() may
// answer null and a second loop can follow.
TEST_F(MainMessageLoopTest, IsTheSingleInstanceWhileItExists) {
  EXPECT_EQ(MainMessageLoop::Get(), nullptr);
  {
    MainMessageLoopStd loop;
    EXPECT_EQ(MainMessageLoop::Get(), &loop);
  }
  EXPECT_EQ(MainMessageLoop::Get(), nullptr);
}

TEST_F(MainMessageLoopTest, RunsWorkPostedFromTheUiThreadLaterFromTheLoop) {
  MainMessageLoopStd loop;
  std::vector<int> order;
  loop.PostClosure([&] { order.push_back(1); });
  loop.PostClosure([&] {
    order.push_back(2);
    // Ends Run() from within the loop. As the last closure posted, it also shows that the earlier
    // one was run before it.
    MainMessageLoop::Get()->Quit();
  });
  order.push_back(0);  // Still before either closure: posting never runs them at once.
  EXPECT_EQ(order, std::vector<int>{0});
  EXPECT_EQ(loop.Run(), 0);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

// The exit code 7 posted with the quit message is dropped; callers of Run() cannot learn it.
TEST_F(MainMessageLoopTest, RunAnswersZeroWhateverEndedTheLoop) {
  MainMessageLoopStd loop;
  loop.PostClosure([] { ::PostQuitMessage(7); });
  EXPECT_EQ(loop.Run(), 0);
}

TEST_F(MainMessageLoopTest, KnowsItsOwnThreadFromTheEnginesOthers) {
  MainMessageLoopStd loop;
  EXPECT_TRUE(loop.IsOnMainThread());

  // -1 means no answer yet, 0 and 1 are the answers. Atomic, because other threads write them
  // while this one waits.
  std::atomic<int> on_main_from_io{-1};
  std::atomic<int> on_main_from_file{-1};
  CefPostTask(TID_IO, CefCreateClosureTask(base::Bind([&] {
                on_main_from_io = MainMessageLoop::Get()->IsOnMainThread() ? 1 : 0;
              })));
  CefPostTask(TID_FILE_BACKGROUND, CefCreateClosureTask(base::Bind([&] {
                on_main_from_file = MainMessageLoop::Get()->IsOnMainThread() ? 1 : 0;
              })));
  // Must not end before both tasks have answered: they hold references to locals of this test.
  while (on_main_from_io < 0 || on_main_from_file < 0) {
    win32::RunUntilIdle();
  }
  EXPECT_EQ(on_main_from_io, 0);
  EXPECT_EQ(on_main_from_file, 0);
}

TEST_F(MainMessageLoopTest, WorkPostedFromAnotherThreadRunsOnTheUiThreadInOrder) {
  MainMessageLoopStd loop;
  std::vector<int> seen;
  std::atomic<bool> posted{false};
  CefPostTask(TID_IO, CefCreateClosureTask(base::Bind([&] {
                for (int i = 0; i < 3; ++i) {
                  // `i` is copied, since the closure may run after the loop has moved on. `seen`
                  // needs no lock: only closures on the UI thread write it, and the test reads it
                  // on that thread.
                  MainMessageLoop::Get()->PostClosure([&seen, i] {
                    EXPECT_TRUE(MainMessageLoop::Get()->IsOnMainThread());
                    seen.push_back(i);
                  });
                }
                posted = true;
              })));
  // Waits for the posting task as well as the three closures, as both refer to locals here.
  while (!posted || seen.size() < 3) {
    win32::RunUntilIdle();
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

TEST_F(MainMessageLoopTest, ClosureCapturesLiveUntilTheTaskIsGoneEvenIfNeverRun) {
  auto marker = std::make_shared<int>(42);
  std::weak_ptr<int> watch = marker;
  {
    MainMessageLoopStd loop;
    loop.PostClosure([marker] {});
    // Leaves the closure's copy as the only owner, so `watch` now tells whether the posted task
    // still exists. The loop is destroyed without having been run.
    marker.reset();
    EXPECT_FALSE(watch.expired());
  }
  // Shutting the engine down (TearDown) releases the task that never ran.
  CefShutdown();
  win32::ResetForTesting();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace client
