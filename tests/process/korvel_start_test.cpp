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
#include "process/private_installation.h"

namespace {

namespace fs = std::filesystem;
using korvel_test::ChildProcess;
using korvel_test::PrivateInstallation;
using korvel_test::WaitForMainWindow;

class SubProcessStart : public ::testing::TestWithParam<const char*> {};

TEST_P(SubProcessStart, EndsAtOnceWithoutMutexWindowOrCache) {
  // Declared before the child so that it is destroyed after it: the installation must outlast the
  // process started from it.
  PrivateInstallation install;
  ASSERT_TRUE(install.Ready());
  ChildProcess helper("korvel", {GetParam()});
  ASSERT_TRUE(helper.Started());
  EXPECT_EQ(helper.FinishAndWait(), std::optional<int>(0));

  EXPECT_EQ(::FindWindowW(L"MainWndClass", nullptr), nullptr);
  HANDLE mutex = ::CreateMutexW(nullptr, TRUE, L"Korvel");
  // Read straight after CreateMutexW, before another call can change it. ERROR_ALREADY_EXISTS
  // would mean that some process still has the mutex open.
  const DWORD error = ::GetLastError();
  ASSERT_NE(mutex, nullptr);
  EXPECT_NE(error, static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ::ReleaseMutex(mutex);
  ::CloseHandle(mutex);
  // An ordinary start makes this directory, as the next test shows, so its absence means the
  // helper ended without doing that part of the start.
  EXPECT_FALSE(fs::exists(install.Dir() / "Cache"));
}

INSTANTIATE_TEST_SUITE_P(Types, SubProcessStart, ::testing::Values("--type=renderer", "--type=gpu-process"),
                         [](const auto& info) {
                           // A test name may not hold the dashes and "=" of the switches, so the
                           // index picks one: 0 gives Renderer, 1 gives GpuProcess. A third value
                           // needs a name of its own here, because names must be unique.
                           return std::string(info.index == 0 ? "Renderer" : "GpuProcess");
                         });

TEST(KorvelFirstStart, CreatesTheCacheDirectoryBesideTheExecutable) {
  PrivateInstallation install;
  ASSERT_TRUE(install.Ready());
  ChildProcess first("korvel", {});
  ASSERT_TRUE(first.Started());
  // The window is the sign that the start has got far enough for the directory to be checked.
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
  // The window is already shown after a start, so only SW_HIDE and SW_MINIMIZE need a call. The
  // handle found before the change is the one compared at the end.
  if (GetParam().first_state != SW_SHOW) {
    EXPECT_TRUE(::IsWindow(window));
    ::ShowWindow(window, GetParam().first_state);
  }

  ChildProcess second("korvel", {});
  ASSERT_TRUE(second.Started());
  EXPECT_EQ(second.FinishAndWait(), std::optional<int>(0));

  EXPECT_TRUE(first.Running());
  EXPECT_TRUE(::IsWindow(window));
  // The class name is looked up again because IsWindow only proves that the old handle lives, not
  // that the lookup still leads to it.
  EXPECT_EQ(::FindWindowW(L"MainWndClass", nullptr), window) << "no second main window";
  // The running instance still holds the single-instance mutex.
  HANDLE probe = ::CreateMutexW(nullptr, FALSE, L"Korvel");
  // The probe asks for no ownership; it only learns whether the name exists. The error is read
  // before CloseHandle can replace it.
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
