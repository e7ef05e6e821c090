/*
 * Checks how mutex calls fail: on a name over the length limit, on directories open to other
 * users, and on handles that aren't open. The directory tests redirect two environment variables
 * to a temporary tree for the lifetime of one object, so that object must exist before the first
 * call that looks up the runtime directory. The handle tests run one body over several ways of
 * getting a bad handle.
 */
#include <stdlib.h>
#include <sys/stat.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "../../../platform/win32/src/ipc/ipc.h"
#include "support/temp_dir.h"
#include "unit/win32/mutex_test_support.h"

namespace {

namespace fs = std::filesystem;
using korvel_test::UniqueName;

TEST(MutexErrorsTest, TooLongNameFails) {
  // MAX_PATH is 260, so the name has 261 characters. Clearing the last error first keeps a stale
  // code from satisfying the check.
  const std::wstring name(MAX_PATH + 1, L'n');
  SetLastError(0);
  EXPECT_EQ(nullptr, CreateMutexW(nullptr, FALSE, name.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE), GetLastError());
}

// Points the layer at a shared runtime directory that is not safe to use,
// and at a cache folder for the fallback that is safe or not.
class UnsafeRuntimeDirectory {
 public:
  explicit UnsafeRuntimeDirectory(bool usable_cache) {
    // The values are copied before setenv runs, because setenv may invalidate the pointers getenv
    // returned. A variable that wasn't set stays nullopt, which Restore tells apart from an empty
    // one.
    if (const char* old = ::getenv("XDG_RUNTIME_DIR")) old_runtime_ = old;
    if (const char* old = ::getenv("XDG_CACHE_HOME")) old_cache_ = old;
    // Permissions are set with chmod after creation, since the umask would otherwise trim the 0777
    // mode.
    fs::create_directory(base_ / "korvel");
    ::chmod((base_ / "korvel").c_str(), 0777);
    fs::create_directory(base_ / "cache");
    ::chmod((base_ / "cache").c_str(), usable_cache ? 0700 : 0777);
    ::setenv("XDG_RUNTIME_DIR", base_.path().c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (base_ / "cache").c_str(), 1);
  }
  // The destructor body runs before the members are destroyed, so the environment stops naming
  // base_ while base_ still exists.
  ~UnsafeRuntimeDirectory() {
    Restore("XDG_RUNTIME_DIR", old_runtime_);
    Restore("XDG_CACHE_HOME", old_cache_);
  }
  // The constructor creates only the cache folder; the two levels below it are left for the layer
  // to make.
  fs::path Fallback() const { return base_ / "cache" / "korvel" / "run"; }

 private:
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  korvel::testing::TempDir base_{"korvel-unsafe"};
  std::optional<std::string> old_runtime_;
  std::optional<std::string> old_cache_;
};

TEST(MutexErrorsTest, WithoutAnySafeDirectoryOnlyNamedMutexesFail) {
  UnsafeRuntimeDirectory unsafe(/*usable_cache=*/false);
  // The answer must reflect the environment set one line earlier, so a directory remembered from a
  // previous test would fail here.
  ASSERT_EQ("", win32::ipc::RuntimeDirectory());
  EXPECT_EQ(nullptr, CreateMutexW(nullptr, TRUE, UniqueName("unsafe").c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
  // A mutex without a name needs no file, so the lack of a usable directory mustn't affect it.
  HANDLE unnamed = CreateMutexW(nullptr, TRUE, nullptr);
  EXPECT_NE(nullptr, unnamed);
  CloseHandle(unnamed);
}

TEST(MutexErrorsTest, UnsafeSharedDirectoryMovesNamedMutexesToTheFallback) {
  UnsafeRuntimeDirectory unsafe(/*usable_cache=*/true);
  ASSERT_EQ(unsafe.Fallback().string(), win32::ipc::RuntimeDirectory());
  const std::wstring name = UniqueName("fallback");
  HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
  ASSERT_NE(nullptr, mutex);
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
  // Copying the characters one by one works because UniqueName builds ASCII text, here only
  // letters, digits and hyphens, which the file name keeps unescaped.
  const std::string file_name = "mutex-" + std::string(name.begin(), name.end());
  EXPECT_TRUE(fs::exists(unsafe.Fallback() / file_name));
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

struct BadHandleCase {
  const char* label;
  // A function rather than a handle, so that the handle is made inside the running test and not
  // while the cases are registered.
  std::function<HANDLE()> make;
};

class BadHandleTest : public ::testing::TestWithParam<BadHandleCase> {};

TEST_P(BadHandleTest, EveryFunctionFailsWithInvalidHandle) {
  HANDLE handle = GetParam().make();
  // The error is cleared before each call, so each one must set ERROR_INVALID_HANDLE itself rather
  // than inherit it from the call before.
  SetLastError(0);
  EXPECT_FALSE(ReleaseMutex(handle));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  SetLastError(0);
  // The zero timeout keeps the test from blocking should the handle be accepted.
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(handle, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(handle));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

INSTANTIATE_TEST_SUITE_P(
    Handles, BadHandleTest,
    ::testing::Values(BadHandleCase{"Null", [] { return HANDLE{nullptr}; }},
                      BadHandleCase{"InvalidValue", [] { return INVALID_HANDLE_VALUE; }},
                      BadHandleCase{"NeverOpened", [] { return reinterpret_cast<HANDLE>(0x1234); }},
                      BadHandleCase{"Closed",
                                    [] {
                                      HANDLE handle = CreateMutexW(nullptr, FALSE, nullptr);
                                      // The test uses the value right after this close, with no
                                      // create in between that could be given the same value.
                                      CloseHandle(handle);
                                      return handle;
                                    }}),
    [](const ::testing::TestParamInfo<BadHandleCase>& info) { return std::string(info.param.label); });

}  // namespace
