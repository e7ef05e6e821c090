/*
 * Checks that a named mutex is truly shared between this process and a separate holder process:
 * who owns it, who has to wait, and what becomes of it when its file is removed or its owner ends.
 * The tests steer korvel_mutex_holder with command lines such as "WAIT 0" and read the line it
 * prints in reply, which also keeps the two processes in step. The fixture gives each test its own
 * mutex name and closes the handles opened through it. GetLastError tells a new mutex from an
 * existing one, so it must be read before another call changes it.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../platform/win32/src/ipc/ipc.h"
#include "../../platform/win32/src/sync/object_name.h"
#include "process/child_process.h"
#include "process/eventually.h"

namespace {

using korvel_test::ChildProcess;

// Gives names like "AnotherProcessWaitsForOurRelease-4321-1": the pid separates test runs going on
// at the same time, the counter separates calls within one run. It may be called only while a test
// is current, as it is when a fixture is built.
std::string UniqueName() {
  static int counter = 0;
  return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
         std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// Widens character by character, which is right for ASCII only; the names made above are ASCII.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

class CrossProcessMutexTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Runs even when a failed ASSERT has left the test body early. A test must not close these
    // handles itself, or they would be closed twice.
    for (HANDLE handle : handles_) CloseHandle(handle);
  }
  // Callers read GetLastError after this returns, so nothing that may change it belongs after
  // CreateMutexW.
  HANDLE Create(BOOL initial_owner) {
    HANDLE handle = CreateMutexW(nullptr, initial_owner, Wide(name_).c_str());
    handles_.push_back(handle);
    return handle;
  }
  // Starts the holder and returns what it printed after creating the mutex.
  std::string StartHolder(ChildProcess& holder) {
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(holder.Started());
    return holder.ReadLineStartingWith("CREATED").value_or("no answer");
  }

  std::string name_ = UniqueName();
  std::vector<HANDLE> handles_;
};

TEST_F(CrossProcessMutexTest, OwnedByAnotherProcessUntilItReleases) {
  ChildProcess holder("korvel_mutex_holder", {name_, "owned"});
  ASSERT_EQ("CREATED error=0", StartHolder(holder));

  HANDLE mutex = Create(TRUE);
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
  EXPECT_FALSE(ReleaseMutex(mutex)) << "asking for initial ownership of an existing mutex gives none";
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_OWNER), GetLastError());
  // A timeout of 0 only asks for the state, so a mutex owned elsewhere gives WAIT_TIMEOUT at once.
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(mutex, 0));

  holder.WriteLine("RELEASE");
  // The first ten characters are exactly "RELEASED 1"; whatever follows is not compared. Having
  // this reply before the INFINITE wait means the release is already done.
  EXPECT_EQ("RELEASED 1", holder.ReadLineStartingWith("RELEASED").value_or("").substr(0, 10));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, INFINITE));
  EXPECT_TRUE(ReleaseMutex(mutex));
}

TEST_F(CrossProcessMutexTest, AnotherProcessWaitsForOurRelease) {
  HANDLE mutex = Create(TRUE);
  ASSERT_NE(mutex, nullptr);
  ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());

  ChildProcess holder("korvel_mutex_holder", {name_, "owned"});
  // 183 is ERROR_ALREADY_EXISTS, and the 258 below is WAIT_TIMEOUT.
  EXPECT_EQ("CREATED error=183", StartHolder(holder));
  holder.WriteLine("WAIT 0");
  EXPECT_EQ("WAITED 258", holder.ReadLineStartingWith("WAITED"));
  // The reply to this comes only once the mutex is free, so it must be released before the line is
  // read; the other order would block both sides.
  holder.WriteLine("WAIT INFINITE");
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ("WAITED 0", holder.ReadLineStartingWith("WAITED"));
  // The holder's wait made it the owner, and it has not released.
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(mutex, 0));
}

enum class Removed { kFile, kDirectory };

struct RemovedCase {
  const char* label;
  Removed removed;
};

class RemovedFileTest : public CrossProcessMutexTest, public ::testing::WithParamInterface<RemovedCase> {};

// A temp cleaner or a person may remove the shared file, or its directory,
// while a process owns the mutex; the next process to open the name must
// still find it owned.
TEST_P(RemovedFileTest, OwnerMakesItAgainAndStillOwnsIt) {
  ChildProcess holder("korvel_mutex_holder", {name_, "owned"});
  ASSERT_EQ("CREATED error=0", StartHolder(holder));
  const std::filesystem::path directory = win32::ipc::RuntimeDirectory();
  // Without a file name the "?" stands in, and the existence check that follows stops the test.
  const std::filesystem::path file = directory / win32::sync::ObjectFileName("mutex", Wide(name_)).value_or("?");
  ASSERT_TRUE(std::filesystem::exists(file));
  std::error_code error;
  if (GetParam().removed == Removed::kFile) {
    ASSERT_TRUE(std::filesystem::remove(file, error)) << error.message();
  } else {
    ASSERT_GT(std::filesystem::remove_all(directory, error), 0u) << error.message();
  }

  // The holder gets no command here: it has to notice the loss by itself, hence the polling. The
  // name is opened only after the file is back, so that this process finds the holder's file.
  ASSERT_TRUE(korvel_test::Eventually([&] { return std::filesystem::exists(file); }));
  HANDLE mutex = Create(FALSE);
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(mutex, 0)) << "the holder still owns it";

  holder.WriteLine("RELEASE");
  EXPECT_EQ("RELEASED 1", holder.ReadLineStartingWith("RELEASED").value_or("").substr(0, 10));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, INFINITE));
  EXPECT_TRUE(ReleaseMutex(mutex));
}

INSTANTIATE_TEST_SUITE_P(Cases, RemovedFileTest,
                         ::testing::Values(RemovedCase{"File", Removed::kFile},
                                           RemovedCase{"Directory", Removed::kDirectory}),
                         [](const ::testing::TestParamInfo<RemovedCase>& info) { return std::string(info.param.label); });

enum class Ending { kKilled, kReturnedFromMain };

struct EndingCase {
  const char* label;
  Ending ending;
  // Decides whether the mutex outlives its owner: an open handle here keeps it in being, otherwise
  // it goes with the holder.
  bool we_hold_a_handle;
};

class OwnerProcessEndsTest : public CrossProcessMutexTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(OwnerProcessEndsTest, OwnershipDoesNotOutliveTheProcess) {
  const EndingCase& c = GetParam();
  HANDLE mutex = nullptr;
  {
    ChildProcess holder("korvel_mutex_holder", {name_, "owned"});
    ASSERT_EQ("CREATED error=0", StartHolder(holder));
    if (c.we_hold_a_handle) {
      mutex = Create(FALSE);
      ASSERT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    }
    holder.WriteLine(c.ending == Ending::kKilled ? "CRASH" : "EXIT");
    holder.FinishAndWait();
    ASSERT_FALSE(holder.Running());
  }
  if (c.we_hold_a_handle) {
    // Neither ending releases first, so the wait reports the mutex as abandoned. It still grants
    // ownership, which is why the release after it succeeds.
    EXPECT_EQ(WAIT_ABANDONED, WaitForSingleObject(mutex, INFINITE));
    EXPECT_TRUE(ReleaseMutex(mutex));
  } else {
    // Nobody has it open any more: this start creates it afresh.
    mutex = Create(TRUE);
    ASSERT_NE(mutex, nullptr);
    // ERROR_SUCCESS shows a new mutex, so the initial ownership asked for was granted and can be
    // released.
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    EXPECT_TRUE(ReleaseMutex(mutex));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, OwnerProcessEndsTest,
    ::testing::Values(EndingCase{"KilledWhileWeHoldIt", Ending::kKilled, true},
                      EndingCase{"ReturnedWhileWeHoldIt", Ending::kReturnedFromMain, true},
                      EndingCase{"KilledAlone", Ending::kKilled, false},
                      EndingCase{"ReturnedAlone", Ending::kReturnedFromMain, false}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.label); });

}  // namespace
