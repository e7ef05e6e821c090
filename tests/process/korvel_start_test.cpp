// The built korvel executable started as the engine's helper processes and as
// a second instance. Each test runs a private copy of the installation in a
// temporary directory, so that what appears beside the executable is its own.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "process/child_process.h"

namespace {

namespace fs = std::filesystem;
using korvel_test::ChildProcess;

// A copy of korvel with its Skin and Html beside it; KORVEL_TEST_BIN_DIR
// points at it while the object lives.
class PrivateInstallation {
 public:
  PrivateInstallation() {
    std::string pattern = (fs::temp_directory_path() / "korvel-install-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      return;
    }
    dir_ = pattern;
    const fs::path bin = korvel_test::BinDirectory();
    std::error_code error;
    fs::copy_file(bin / "korvel", dir_ / "korvel", error);
    for (const char* data : {"Skin", "Html"}) {
      fs::copy(bin / data, dir_ / data, fs::copy_options::recursive, error);
    }
    const char* previous = ::getenv("KORVEL_TEST_BIN_DIR");
    previous_ = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("KORVEL_TEST_BIN_DIR", dir_.c_str(), 1);
  }
  ~PrivateInstallation() {
    if (previous_) {
      ::setenv("KORVEL_TEST_BIN_DIR", previous_->c_str(), 1);
    } else {
      ::unsetenv("KORVEL_TEST_BIN_DIR");
    }
    std::error_code ignored;
    if (!dir_.empty()) {
      fs::remove_all(dir_, ignored);
    }
  }

  bool Ready() const { return !dir_.empty() && fs::exists(dir_ / "korvel"); }
  const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_;
  std::optional<std::string> previous_;
};

// Polls for the main window of a running instance; the wait only guards
// against a hung child.
HWND WaitForMainWindow(ChildProcess& instance) {
  for (int i = 0; i < 400; ++i) {
    if (HWND hwnd = ::FindWindowW(L"MainWndClass", nullptr)) {
      return hwnd;
    }
    if (!instance.Running()) {
      return nullptr;
    }
    ::usleep(50 * 1000);
  }
  return nullptr;
}

class SubProcessStart : public ::testing::TestWithParam<const char*> {};

TEST_P(SubProcessStart, EndsAtOnceWithoutMutexWindowOrCache) {
  PrivateInstallation install;
  ASSERT_TRUE(install.Ready());
  ChildProcess helper("korvel", {GetParam()});
  ASSERT_TRUE(helper.Started());
  EXPECT_EQ(helper.FinishAndWait(), std::optional<int>(0));

  EXPECT_EQ(::FindWindowW(L"MainWndClass", nullptr), nullptr);
  HANDLE mutex = ::CreateMutexW(nullptr, TRUE, L"Korvel");
  const DWORD error = ::GetLastError();
  ASSERT_NE(mutex, nullptr);
  EXPECT_NE(error, static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ::ReleaseMutex(mutex);
  ::CloseHandle(mutex);
  EXPECT_FALSE(fs::exists(install.Dir() / "Cache"));
}

INSTANTIATE_TEST_SUITE_P(Types, SubProcessStart, ::testing::Values("--type=renderer", "--type=gpu-process"),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "Renderer" : "GpuProcess");
                         });

TEST(KorvelFirstStart, CreatesTheCacheDirectoryBesideTheExecutable) {
  PrivateInstallation install;
  ASSERT_TRUE(install.Ready());
  ChildProcess first("korvel", {});
  ASSERT_TRUE(first.Started());
  ASSERT_NE(WaitForMainWindow(first), nullptr);
  EXPECT_TRUE(fs::is_directory(install.Dir() / "Cache"));
  EXPECT_TRUE(first.Running());
  first.Kill();
}

struct SecondStartCase {
  const char* name;
  int first_state;  // What the test does to the first instance's window first.
};

class KorvelSecondStart : public ::testing::TestWithParam<SecondStartCase> {};

TEST_P(KorvelSecondStart, ExitsWithZeroAndLeavesTheFirstRunningWithItsWindow) {
  PrivateInstallation install;
  ASSERT_TRUE(install.Ready());
  ChildProcess first("korvel", {});
  ASSERT_TRUE(first.Started());
  HWND window = WaitForMainWindow(first);
  ASSERT_NE(window, nullptr);
  if (GetParam().first_state != SW_SHOW) {
    EXPECT_TRUE(::IsWindow(window));
    ::ShowWindow(window, GetParam().first_state);
  }

  ChildProcess second("korvel", {});
  ASSERT_TRUE(second.Started());
  EXPECT_EQ(second.FinishAndWait(), std::optional<int>(0));

  EXPECT_TRUE(first.Running());
  EXPECT_TRUE(::IsWindow(window));
  EXPECT_EQ(::FindWindowW(L"MainWndClass", nullptr), window) << "no second main window";
  // The running instance still holds the single-instance mutex.
  HANDLE probe = ::CreateMutexW(nullptr, FALSE, L"Korvel");
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  if (probe) {
    ::CloseHandle(probe);
  }
  first.Kill();
}

INSTANTIATE_TEST_SUITE_P(States, KorvelSecondStart,
                         ::testing::Values(SecondStartCase{"Shown", SW_SHOW}, SecondStartCase{"Hidden", SW_HIDE},
                                           SecondStartCase{"Minimised", SW_MINIMIZE}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
