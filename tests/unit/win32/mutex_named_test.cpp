/*
 * Checks what a name adds to a mutex: creating it again reaches the same object through another
 * handle, closing the last handle ends it, and odd names stay inside the runtime directory.
 * Handles passed through Keep are closed at teardown. Ownership is probed from a second thread,
 * because a mutex is recursive and a wait by its owner would succeed.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../../platform/win32/src/ipc/ipc.h"
#include "unit/win32/mutex_test_support.h"

namespace {

namespace fs = std::filesystem;
using korvel_test::OnOtherThread;
using korvel_test::UniqueName;

class NamedMutexTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (HANDLE handle : handles_) CloseHandle(handle);
  }
  // Returns its argument so it can wrap CreateMutexW directly; tests still read GetLastError
  // afterwards, since storing the handle makes no Win32 call. A handle kept here mustn't also be
  // closed by the test, or teardown would close it twice.
  HANDLE Keep(HANDLE handle) {
    handles_.push_back(handle);
    return handle;
  }
  std::vector<HANDLE> handles_;
};

TEST_F(NamedMutexTest, SecondCreateOpensTheSameObjectWithoutOwningIt) {
  const std::wstring name = UniqueName("guard");
  HANDLE first = Keep(CreateMutexW(nullptr, TRUE, name.c_str()));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());

  struct Second {
    HANDLE handle;
    DWORD create_error;
    BOOL released;
    DWORD release_error;
  };
  // The last error belongs to a thread, so both codes are read on the thread that made the calls
  // and carried back by value. The handle itself stays valid after that thread ends.
  const Second second = OnOtherThread([&] {
    Second s{};
    // Initial ownership is requested but has no effect on an object that already exists, which is
    // why the release below must fail with ERROR_NOT_OWNER.
    s.handle = CreateMutexW(nullptr, TRUE, name.c_str());
    s.create_error = GetLastError();
    s.released = ReleaseMutex(s.handle);
    s.release_error = GetLastError();
    return s;
  });
  Keep(second.handle);
  ASSERT_NE(second.handle, nullptr);
  EXPECT_NE(first, second.handle);
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), second.create_error);
  EXPECT_FALSE(second.released);
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_OWNER), second.release_error);
  // The main thread's ownership reaches the object through either handle.
  EXPECT_TRUE(ReleaseMutex(second.handle));
}

TEST_F(NamedMutexTest, LocalPrefixNamesTheSameObject) {
  const std::wstring name = UniqueName("prefix");
  Keep(CreateMutexW(nullptr, FALSE, name.c_str()));
  Keep(CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
}

// These handles bypass Keep because the test closes them itself.
TEST_F(NamedMutexTest, ClosingTheLastHandleEndsTheObject) {
  const std::wstring name = UniqueName("close");
  HANDLE first = CreateMutexW(nullptr, TRUE, name.c_str());
  HANDLE second = CreateMutexW(nullptr, FALSE, name.c_str());
  EXPECT_TRUE(CloseHandle(first));
  // This thread still owns the mutex from the first create, so the wait succeeds recursively even
  // though the handle it was acquired through is closed.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(second, 0)) << "still open through the other handle";
  EXPECT_TRUE(CloseHandle(second));

  // The mutex was still owned when its last handle closed. ERROR_SUCCESS, and not
  // ERROR_ALREADY_EXISTS, shows that neither the name nor the ownership survived.
  Keep(CreateMutexW(nullptr, FALSE, name.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
}

TEST_F(NamedMutexTest, CreatingClearsAnEarlierError) {
  const std::wstring fresh = UniqueName("fresh");
  for (const wchar_t* name : {static_cast<const wchar_t*>(nullptr), L"", fresh.c_str()}) {
    // A leftover code makes the check meaningful: a successful create must overwrite it with
    // ERROR_SUCCESS for null, empty and real names alike.
    SetLastError(ERROR_INVALID_PARAMETER);
    ASSERT_NE(Keep(CreateMutexW(nullptr, FALSE, name)), nullptr);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
  }
}

TEST_F(NamedMutexTest, DifferentNamesAndUnnamedMutexesAreIndependent) {
  const std::vector<std::wstring> names = {UniqueName("x") + L"a/b", UniqueName("x") + L"a%2Fb"};
  std::vector<HANDLE> owned;
  for (const std::wstring& name : names) owned.push_back(Keep(CreateMutexW(nullptr, TRUE, name.c_str())));
  owned.push_back(Keep(CreateMutexW(nullptr, TRUE, nullptr)));
  owned.push_back(Keep(CreateMutexW(nullptr, TRUE, L"")));

  // Created without an owner after the others were taken. If unnamed mutexes shared one object,
  // the other thread's wait would time out here.
  HANDLE fresh = Keep(CreateMutexW(nullptr, FALSE, nullptr));
  EXPECT_EQ(WAIT_OBJECT_0, OnOtherThread([=] { return WaitForSingleObject(fresh, 0); }));
  for (HANDLE handle : owned) {
    EXPECT_EQ(WAIT_TIMEOUT, OnOtherThread([=] { return WaitForSingleObject(handle, 0); }));
  }
}

TEST_F(NamedMutexTest, HostileNamesStayInsideTheRuntimeDirectory) {
  const std::string directory = win32::ipc::RuntimeDirectory();
  // Stops early, because the parent and directory scans below need a real path.
  ASSERT_FALSE(directory.empty());
  const std::wstring marker = UniqueName("escape");
  for (const std::wstring& name : {L"../" + marker, L"../../" + marker, L"/" + marker, std::wstring(L".."),
                                   std::wstring(L"."), L"a/../../" + marker}) {
    EXPECT_NE(Keep(CreateMutexW(nullptr, FALSE, name.c_str())), nullptr);
  }
  // A name that climbed one level would leave a file here containing "escape", the word UniqueName
  // puts into the marker.
  const fs::path parent = fs::path(directory).parent_path();
  for (const auto& entry : fs::directory_iterator(parent)) {
    EXPECT_EQ(std::string::npos, entry.path().filename().string().find("escape")) << entry.path();
  }
  // Slashes in a name must be escaped and not create subdirectories.
  for (const auto& entry : fs::directory_iterator(directory)) {
    EXPECT_FALSE(entry.is_directory()) << entry.path();
  }
}

}  // namespace
