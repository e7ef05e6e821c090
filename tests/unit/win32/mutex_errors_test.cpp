#include <stdlib.h>
#include <sys/stat.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "../../../platform/win32/src/ipc/ipc.h"
#include "unit/win32/mutex_test_support.h"

namespace {

namespace fs = std::filesystem;
using korvel_test::UniqueName;

TEST(MutexErrorsTest, TooLongNameFails) {
  const std::wstring name(MAX_PATH + 1, L'n');
  SetLastError(0);
  EXPECT_EQ(nullptr, CreateMutexW(nullptr, FALSE, name.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE), GetLastError());
}

// Points the layer at a runtime directory that is not safe to use.
class UnsafeRuntimeDirectory {
 public:
  UnsafeRuntimeDirectory() {
    if (const char* old = ::getenv("XDG_RUNTIME_DIR")) old_ = old;
    std::string pattern = (fs::temp_directory_path() / "korvel-unsafe-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    base_ = pattern;
    fs::create_directory(base_ / "korvel");
    ::chmod((base_ / "korvel").c_str(), 0777);
    ::setenv("XDG_RUNTIME_DIR", base_.c_str(), 1);
  }
  ~UnsafeRuntimeDirectory() {
    if (old_) {
      ::setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

 private:
  std::optional<std::string> old_;
  fs::path base_;
};

TEST(MutexErrorsTest, UnsafeRuntimeDirectoryFailsNamedMutexesOnly) {
  UnsafeRuntimeDirectory unsafe;
  ASSERT_EQ("", win32::ipc::RuntimeDirectory());
  EXPECT_EQ(nullptr, CreateMutexW(nullptr, TRUE, UniqueName("unsafe").c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
  HANDLE unnamed = CreateMutexW(nullptr, TRUE, nullptr);
  EXPECT_NE(nullptr, unnamed);
  CloseHandle(unnamed);
}

struct BadHandleCase {
  const char* label;
  std::function<HANDLE()> make;
};

class BadHandleTest : public ::testing::TestWithParam<BadHandleCase> {};

TEST_P(BadHandleTest, EveryFunctionFailsWithInvalidHandle) {
  HANDLE handle = GetParam().make();
  SetLastError(0);
  EXPECT_FALSE(ReleaseMutex(handle));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  SetLastError(0);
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
                                      CloseHandle(handle);
                                      return handle;
                                    }}),
    [](const ::testing::TestParamInfo<BadHandleCase>& info) { return std::string(info.param.label); });

}  // namespace
