/*
 * Acts as the second start of the program inside the test process, while a FakeInstance plays the
 * first one in a process of its own. RunSecondStart makes the calls in order (mutex, last error,
 * release, window search, restore, foreground) and keeps their results in a SecondStart, so a test
 * can check each stage. The other tests take parts of that path alone: a start with nothing
 * running, the search, refused show commands, and what remains once the other process has ended.
 * Tests with a FakeInstance read its ready line before searching for the window.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "process/fake_instance.h"
#include "process/raw_client.h"

namespace {

using korvel_test::FakeInstance;

// What a second start does before it exits, as a test can watch it.
struct SecondStart {
  // Left open by RunSecondStart, so the caller has to close it.
  HANDLE guard = nullptr;
  DWORD guard_error = 0;
  BOOL released = FALSE;
  HWND window = nullptr;
  // ShowWindow reports whether the window was visible before the call, not whether the call
  // worked, so FALSE is the right value for a hidden window.
  BOOL was_visible = FALSE;
  BOOL brought_forward = FALSE;
};

SecondStart RunSecondStart() {
  SecondStart start;
  start.guard = CreateMutexW(nullptr, TRUE, L"Korvel");
  // Read straight after CreateMutexW, before another call can replace it. An existing mutex still
  // yields a valid handle, so only this code tells a second start from a first.
  start.guard_error = GetLastError();
  if (start.guard != nullptr && start.guard_error == ERROR_ALREADY_EXISTS) {
    // The TRUE above asks for ownership, but Windows ignores it when the mutex already exists, so
    // this release is expected to fail.
    start.released = ReleaseMutex(start.guard);
    start.window = FindWindowW(L"MainWndClass", nullptr);
    if (start.window != nullptr) {
      start.was_visible = ShowWindow(start.window, SW_RESTORE);
      start.brought_forward = SetForegroundWindow(start.window);
    }
  }
  return start;
}

struct StartStateCase {
  const char* state;
  BOOL was_visible;
};

class SecondStartTest : public ::testing::TestWithParam<StartStateCase> {};

TEST_P(SecondStartTest, RestoresTheRunningInstanceAndBringsItForward) {
  FakeInstance first(GetParam().state);
  ASSERT_EQ("READY guard=owned", first.ReadyLine());

  const SecondStart second = RunSecondStart();
  ASSERT_NE(nullptr, second.guard);
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), second.guard_error);
  EXPECT_FALSE(second.released) << "the second start never owned the mutex";
  ASSERT_NE(nullptr, second.window);
  EXPECT_EQ(GetParam().was_visible, second.was_visible);
  EXPECT_TRUE(second.brought_forward);
  // The same final state is expected from all four starting states, because SW_RESTORE undoes both
  // minimizing and maximizing.
  EXPECT_EQ("STATE visible=1 iconic=0 zoomed=0 foreground=1", first.State());
  CloseHandle(second.guard);
}

// A minimized window still counts as visible to Windows, so "hidden" is the one case that expects
// FALSE.
INSTANTIATE_TEST_SUITE_P(FromEveryState, SecondStartTest,
                         ::testing::Values(StartStateCase{"normal", TRUE}, StartStateCase{"hidden", FALSE},
                                           StartStateCase{"minimized", TRUE}, StartStateCase{"maximized", TRUE}),
                         [](const ::testing::TestParamInfo<StartStateCase>& info) {
                           return std::string(info.param.state);
                         });

// Connections of the same user that never say anything (a stuck client, a
// port scanner of sorts) must not keep a second start from its answer.
TEST(SecondStartTest, RaisesTheWindowWithAHundredIdleConnectionsOpen) {
  FakeInstance first("minimized");
  ASSERT_EQ("READY guard=owned", first.ReadyLine());
  // Held by pointer because RawClient can be neither copied nor moved. The vector keeps all
  // hundred sockets open until the test ends.
  std::vector<std::unique_ptr<korvel_test::RawClient>> idle;
  for (int i = 0; i < 100; ++i) {
    idle.push_back(std::make_unique<korvel_test::RawClient>(first.SocketPath()));
    ASSERT_TRUE(idle.back()->Connected()) << i;
  }

  const SecondStart second = RunSecondStart();
  ASSERT_NE(nullptr, second.window);
  EXPECT_TRUE(second.was_visible);
  EXPECT_TRUE(second.brought_forward);
  EXPECT_EQ("STATE visible=1 iconic=0 zoomed=0 foreground=1", first.State());
  CloseHandle(second.guard);
}

TEST(FirstStartTest, FindsNoMutexAndNoWindow) {
  HANDLE guard = CreateMutexW(nullptr, TRUE, L"Korvel");
  ASSERT_NE(nullptr, guard);
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
  EXPECT_EQ(nullptr, FindWindowW(L"MainWndClass", nullptr));
  // Here the call created the mutex, so this thread owns it and the release succeeds, unlike in
  // RunSecondStart.
  EXPECT_TRUE(ReleaseMutex(guard));
  CloseHandle(guard);
}

TEST(RemoteFindTest, MatchesClassAndTitleIgnoringCase) {
  FakeInstance first;
  ASSERT_EQ("READY guard=owned", first.ReadyLine());
  struct FindCase {
    const wchar_t* class_name;
    const wchar_t* title;
    bool found;
  };
  // A null title matches any window of the class, while an empty one is compared like any other
  // text and so does not match "Fake Korvel".
  const FindCase cases[] = {
      {L"MainWndClass", nullptr, true},     {L"mainwndclass", nullptr, true},
      {L"MainWndClass", L"Fake Korvel", true}, {L"MainWndClass", L"FAKE KORVEL", true},
      {L"MainWndClass", L"Decoy", false},   {L"MainWndClass", L"", false},
      {L"NoSuchClass", nullptr, false},     {L"DecoyWndClass", L"Decoy", true},
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(c.found, FindWindowW(c.class_name, c.title) != nullptr)
        << std::filesystem::path(c.class_name) << " " << (c.title ? std::filesystem::path(c.title) : "(any)");
  }
  HWND main = FindWindowW(L"MainWndClass", nullptr);
  EXPECT_EQ(main, FindWindowW(L"MAINWNDCLASS", L"fake korvel")) << "the same window gets the same handle";
  EXPECT_NE(main, FindWindowW(L"DecoyWndClass", nullptr));
}

TEST(RemoteShowTest, RefusesShowCommandsOutsideTheSet) {
  FakeInstance first;
  ASSERT_EQ("READY guard=owned", first.ReadyLine());
  HWND window = FindWindowW(L"MainWndClass", nullptr);
  ASSERT_NE(nullptr, window);
  const std::string before = first.State();
  for (int command : {-1, 11, 0x7FFFFFFF}) {
    // Cleared in each round so that the code left by the previous command cannot satisfy the
    // check. The code matters because FALSE alone could also mean that the window was hidden.
    SetLastError(0);
    EXPECT_FALSE(ShowWindow(window, command));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError()) << command;
  }
  EXPECT_EQ(before, first.State());
}

TEST(RemoteWindowLifeTest, HandleDiesWithItsProcessAndCleanExitRemovesTheSocket) {
  FakeInstance first;
  ASSERT_EQ("READY guard=owned", first.ReadyLine());
  const std::string socket = first.SocketPath();
  HWND window = FindWindowW(L"MainWndClass", nullptr);
  ASSERT_NE(nullptr, window);
  EXPECT_TRUE(IsWindow(window));

  first.Process().WriteLine("QUIT");
  EXPECT_EQ(0, first.Process().FinishAndWait());
  EXPECT_FALSE(std::filesystem::exists(socket));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(ShowWindow(window, SW_RESTORE));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
  EXPECT_FALSE(SetForegroundWindow(window));
}

TEST(RemoteWindowLifeTest, CrashedInstanceLeavesASocketTheNextSearchRemoves) {
  // Declared outside the block because the path is needed after the FakeInstance is destroyed.
  std::string socket;
  {
    FakeInstance first;
    ASSERT_EQ("READY guard=owned", first.ReadyLine());
    socket = first.SocketPath();
    first.Process().Kill();
  }
  // The file must still be there at this point, or the last check would pass without the search
  // having removed anything.
  ASSERT_TRUE(std::filesystem::exists(socket));
  EXPECT_EQ(nullptr, FindWindowW(L"MainWndClass", nullptr));
  EXPECT_FALSE(std::filesystem::exists(socket));
}

}  // namespace
