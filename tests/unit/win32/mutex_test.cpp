/*
 * Runs one set of ownership rules against both named and unnamed mutexes: initial ownership,
 * recursion, release by the owner only, handover, timeouts and abandonment. Create picks a name or
 * null from the test parameter and records the handle for teardown. Most checks probe from a
 * second thread, because the owner's own wait would succeed and prove nothing.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "unit/win32/mutex_test_support.h"

namespace {

using korvel_test::OnOtherThread;
using korvel_test::UniqueName;

// Carries a call's result out of a thread together with its error, which GetLastError can't read
// from another thread.
struct ErrorAfter {
  DWORD result;
  DWORD error;
};

struct Kind {
  const char* label;
  bool named;
};

class MutexSemanticsTest : public ::testing::TestWithParam<Kind> {
 protected:
  void TearDown() override {
    for (HANDLE handle : handles_) CloseHandle(handle);
  }
  HANDLE Create(BOOL initial_owner) {
    HANDLE handle = CreateMutexW(nullptr, initial_owner, GetParam().named ? name_.c_str() : nullptr);
    EXPECT_NE(handle, nullptr);
    handles_.push_back(handle);
    return handle;
  }

  // UniqueName reads the current test, which is set by the time the fixture is built. The name of
  // a parameterised test contains a slash, as in OwnershipIsRecursive/Named, so these mutex names
  // do too.
  std::wstring name_ = UniqueName("semantics");
  std::vector<HANDLE> handles_;
};

TEST_P(MutexSemanticsTest, InitialOwnerHoldsItUntilReleased) {
  HANDLE mutex = Create(TRUE);
  EXPECT_EQ(WAIT_TIMEOUT, OnOtherThread([=] { return WaitForSingleObject(mutex, 0); }));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WAIT_OBJECT_0, OnOtherThread([=] { return WaitForSingleObject(mutex, 0); }));
}

TEST_P(MutexSemanticsTest, WithoutInitialOwnerNobodyOwnsIt) {
  HANDLE mutex = Create(FALSE);
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_OWNER), GetLastError());
  EXPECT_EQ(WAIT_OBJECT_0, OnOtherThread([=] { return WaitForSingleObject(mutex, 0); }));
}

// Create counts as the first acquisition and the two waits make three. Two releases leave one, so
// another thread still times out; the third frees the mutex and the fourth has nothing left to
// release.
TEST_P(MutexSemanticsTest, OwnershipIsRecursive) {
  HANDLE mutex = Create(TRUE);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, INFINITE));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WAIT_TIMEOUT, OnOtherThread([=] { return WaitForSingleObject(mutex, 0); }));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_OWNER), GetLastError());
}

TEST_P(MutexSemanticsTest, OnlyTheOwnerThreadCanRelease) {
  HANDLE mutex = Create(TRUE);
  const ErrorAfter other = OnOtherThread([=] {
    const BOOL released = ReleaseMutex(mutex);
    return ErrorAfter{static_cast<DWORD>(released), GetLastError()};
  });
  EXPECT_EQ(static_cast<DWORD>(FALSE), other.result);
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_OWNER), other.error);
  EXPECT_TRUE(ReleaseMutex(mutex));
}

// The waiter may reach its wait before or after the release below, and both orders must end with
// it owning the mutex. It then holds on until may_release is set, which makes the WAIT_TIMEOUT
// certain. Joining before the last wait guarantees that its release has happened.
TEST_P(MutexSemanticsTest, WaiterTakesOverWhenOwnerReleases) {
  HANDLE mutex = Create(TRUE);
  std::promise<DWORD> acquired;
  std::promise<void> may_release;
  std::thread waiter([&] {
    acquired.set_value(WaitForSingleObject(mutex, INFINITE));
    may_release.get_future().wait();
    ReleaseMutex(mutex);
  });
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WAIT_OBJECT_0, acquired.get_future().get());
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(mutex, 0));
  may_release.set_value();
  waiter.join();
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0));
  EXPECT_TRUE(ReleaseMutex(mutex));
}

TEST_P(MutexSemanticsTest, FiniteWaitGivesUpWhileOwned) {
  HANDLE mutex = Create(TRUE);
  // A nonzero timeout makes the thread really wait and then give up, unlike the polling with 0
  // elsewhere.
  EXPECT_EQ(WAIT_TIMEOUT, OnOtherThread([=] { return WaitForSingleObject(mutex, 20); }));
}

TEST_P(MutexSemanticsTest, OwnerThreadEndingAbandonsIt) {
  HANDLE mutex = Create(FALSE);
  // The thread ends while owning the mutex, and join makes sure it has ended before the next wait.
  std::thread([=] { WaitForSingleObject(mutex, INFINITE); }).join();
  EXPECT_EQ(WAIT_ABANDONED, WaitForSingleObject(mutex, 0));
  // Reported once; the new owner holds it like any other.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0));
  // WAIT_ABANDONED also grants ownership, so together with the second wait the count is two and
  // takes two releases.
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WAIT_OBJECT_0, OnOtherThread([=] {
              const DWORD result = WaitForSingleObject(mutex, 0);
              // Released before the thread ends, so the mutex isn't abandoned a second time.
              ReleaseMutex(mutex);
              return result;
            }));
}

INSTANTIATE_TEST_SUITE_P(Kinds, MutexSemanticsTest,
                         ::testing::Values(Kind{"Named", true}, Kind{"Unnamed", false}),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.label); });

}  // namespace
