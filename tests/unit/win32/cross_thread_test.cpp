// Posting from other threads, and thread tasks.
#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include "win32/idle.h"
#include "win32/thread_tasks.h"
#include "win32_test_support.h"

using ::testing::ElementsAre;

namespace win32_test {
namespace {

using CrossThreadTest = WindowTest;

TEST_F(CrossThreadTest, MessagesPostedFromAnotherThreadArriveInOrder) {
  HWND hwnd = Create();
  std::thread poster([hwnd] {
    for (UINT i = 0; i < 100; ++i) PostMessageW(hwnd, WM_USER, i, 0);
    // Posted last, so it ends the loop below after the hundred numbered messages have been taken
    // out.
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
  });
  std::vector<WPARAM> got;
  MSG msg;
  // GetMessageW blocks until the other thread's posts arrive.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_USER) got.push_back(msg.wParam);
    if (msg.message == WM_CLOSE) break;
  }
  poster.join();
  ASSERT_EQ(got.size(), 100u);
  // Each wParam carries its sending position, so a swapped or lost message shows up as a mismatch.
  for (WPARAM i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], i);
}

TEST_F(CrossThreadTest, TasksFromAnotherThreadRunOnTheTargetThread) {
  const DWORD ui = GetCurrentThreadId();
  std::vector<DWORD> ran_on;
  std::thread poster([&] {
    // The tasks append to ran_on without a lock, which holds because they run on the thread that
    // owns it, inside the message loop below.
    for (int i = 0; i < 3; ++i) win32::PostThreadTask(ui, [&] { ran_on.push_back(GetCurrentThreadId()); });
    // Quitting is itself a task because PostQuitMessage acts on the thread that calls it; from the
    // poster it would not end the loop here.
    win32::PostThreadTask(ui, [] { PostQuitMessage(0); });
  });
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  poster.join();
  EXPECT_THAT(ran_on, ElementsAre(ui, ui, ui));
}

TEST_F(CrossThreadTest, TaskQueuedToAThreadThatEndsIsDestroyedUnrun) {
  // Counts the living copies of the task's capture, which reveals whether the queued task was
  // destroyed.
  auto witness = std::make_shared<int>(0);
  std::atomic<bool> ran{false};
  std::atomic<DWORD> worker_id{0};
  std::atomic<bool> posted{false};
  // The worker stays alive until the task has been posted but takes nothing from its queue, so the
  // task is still waiting when the thread ends.
  std::thread worker([&] {
    worker_id = GetCurrentThreadId();
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // Makes the queue.
    while (!posted) std::this_thread::yield();
  });
  while (worker_id == 0) std::this_thread::yield();
  EXPECT_TRUE(win32::PostThreadTask(worker_id, [witness, &ran] { ran = true; }));
  posted = true;
  worker.join();
  // Both checks are needed: a task that is merely forgotten would also leave ran false, but it
  // would keep a second reference to witness.
  EXPECT_FALSE(ran);
  EXPECT_EQ(witness.use_count(), 1);  // The task and its captures are gone.
}

TEST_F(CrossThreadTest, PostingToUnknownThreadsFollowsTheirRules) {
  // An empty task and a thread id of 0 are both refused at once rather than queued.
  EXPECT_FALSE(win32::PostThreadTask(GetCurrentThreadId(), nullptr));
  EXPECT_FALSE(win32::PostThreadTask(0, [] {}));
  // A thread message needs a thread that has a queue, as on Windows.
  EXPECT_FALSE(PostThreadMessageW(0x7FFFFFF0, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
}

TEST_F(CrossThreadTest, SendMessageFromAnotherThreadCallsTheProcedureThere) {
  HWND hwnd = Create();
  DWORD called_on = 0;
  SetAnswer([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_USER) return std::nullopt;
    called_on = GetCurrentThreadId();
    return 5;
  });
  LRESULT result = 0;
  DWORD sender = 0;
  std::thread other([&] {
    sender = GetCurrentThreadId();
    result = SendMessageW(hwnd, WM_USER, 0, 0);
  });
  // This thread waits in join and handles no messages, so a send that needed the window's own
  // thread to answer would hang here.
  other.join();
  EXPECT_EQ(result, 5);
  // The window procedure runs on the sending thread, so state used by a procedure can be reached
  // from any thread that sends to its window.
  EXPECT_EQ(called_on, sender);
}

}  // namespace
}  // namespace win32_test
