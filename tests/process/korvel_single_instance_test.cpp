// One korvel per user, as a person starts it, when the places it meets in are
// unusable, taken by another user, or removed under a running instance, and
// what a start says when it cannot keep that promise. Each test runs a
// private installation and points the runtime and cache directories at a
// temporary directory of its own.
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "../../platform/win32/src/ipc/ipc.h"
#include "process/child_process.h"
#include "process/eventually.h"
#include "process/private_installation.h"
#include "process/scoped_environment.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using korvel_test::ChildProcess;
using korvel_test::ErrorOutput;
using korvel_test::Eventually;
using korvel_test::PrivateInstallation;
using korvel_test::ScopedEnvironment;
using korvel_test::WaitForMainWindow;

constexpr char kUnreachable[] = "its window could not be reached";
constexpr char kNoGuarantee[] = "one instance per user cannot be guaranteed";

class KorvelSingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.Ready());
    ASSERT_TRUE(places_.ok());
    environment_.Unset("XDG_RUNTIME_DIR");
    environment_.Set("TMPDIR", places_.path().string());
    environment_.Set("XDG_CACHE_HOME", (places_ / "cache").string());
  }

  fs::path SharedDirectory() const { return places_ / ("korvel-" + std::to_string(::geteuid())); }
  fs::path FallbackDirectory() const { return places_ / "cache" / "korvel" / "run"; }

  // A second start exits at once with 0 and leaves the first, and its window, alone.
  void ExpectSecondStartHandsOver(ChildProcess& first, HWND window) {
    ChildProcess second("korvel", {}, ErrorOutput::kKept);
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.FinishAndWait(), std::optional<int>(0)) << "the second start must not run as a second instance";
    EXPECT_EQ(std::string::npos, second.ErrorText().find(kUnreachable)) << second.ErrorText();
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(::FindWindowW(L"MainWndClass", nullptr), window) << "no second main window";
  }

  PrivateInstallation install_;
  korvel::testing::TempDir places_{"korvel-places"};
  ScopedEnvironment environment_;
};

TEST_F(KorvelSingleInstanceTest, SecondStartThatCannotReachTheFirstSaysSo) {
  // Holds the single-instance lock, but has no window to bring forward.
  ChildProcess holder("korvel_mutex_holder", {"Korvel", "owned"});
  ASSERT_EQ("CREATED error=0", holder.ReadLineStartingWith("CREATED").value_or("no answer"));

  ChildProcess second("korvel", {}, ErrorOutput::kKept);
  ASSERT_TRUE(second.Started());
  EXPECT_EQ(second.FinishAndWait(), std::optional<int>(0));
  EXPECT_NE(std::string::npos, second.ErrorText().find(kUnreachable)) << second.ErrorText();
}

enum class Spoiled { kOtherUsersDirectory, kOpenMode, kPathTooLongForASocket };

struct SpoiledCase {
  const char* label;
  Spoiled spoiled;
  bool falls_back;  // The fallback directory is used, and the first start says so.
};

class SpoiledSharedDirectoryTest : public KorvelSingleInstanceTest,
                                   public ::testing::WithParamInterface<SpoiledCase> {};

TEST_P(SpoiledSharedDirectoryTest, SecondStartStillFindsTheFirst) {
  const SpoiledCase& c = GetParam();
  switch (c.spoiled) {
    case Spoiled::kOtherUsersDirectory:
      if (::geteuid() != 0) GTEST_SKIP() << "needs root to create a directory as another user";
      // What another local user can do before this one first starts korvel.
      ASSERT_TRUE(fs::create_directory(SharedDirectory()));
      ASSERT_EQ(0, ::chmod(SharedDirectory().c_str(), 0700));
      ASSERT_EQ(0, ::chown(SharedDirectory().c_str(), 65534, 65534));
      break;
    case Spoiled::kOpenMode:
      ASSERT_TRUE(fs::create_directory(SharedDirectory()));
      ASSERT_EQ(0, ::chmod(SharedDirectory().c_str(), 0777));
      break;
    case Spoiled::kPathTooLongForASocket: {
      // Fine as a directory, but its sockets' paths exceed a socket address.
      const fs::path deep = places_ / std::string(60, 'd') / std::string(60, 'e');
      fs::create_directories(deep);
      ASSERT_EQ(0, ::chmod(deep.c_str(), 0700));
      environment_.Set("XDG_RUNTIME_DIR", deep.string());
      break;
    }
  }

  ChildProcess first("korvel", {}, ErrorOutput::kKept);
  ASSERT_TRUE(first.Started());
  HWND window = WaitForMainWindow(first);
  ASSERT_NE(window, nullptr) << "the first instance must be found: " << first.ErrorText("", 0);
  ExpectSecondStartHandsOver(first, window);

  EXPECT_EQ(c.falls_back, fs::is_directory(FallbackDirectory()));
  if (c.falls_back) {
    struct stat info {};
    ASSERT_EQ(0, ::lstat(FallbackDirectory().c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 07777);
    EXPECT_EQ(::geteuid(), info.st_uid);
    const std::string said = first.ErrorText(FallbackDirectory().string(), 2000);
    EXPECT_NE(std::string::npos, said.find("using " + FallbackDirectory().string())) << said;
  }
  first.Kill();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpoiledSharedDirectoryTest,
    ::testing::Values(SpoiledCase{"OtherUsersDirectory", Spoiled::kOtherUsersDirectory, true},
                      SpoiledCase{"OpenMode", Spoiled::kOpenMode, true},
                      SpoiledCase{"PathTooLongForASocket", Spoiled::kPathTooLongForASocket, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(KorvelSingleInstanceTest, StartWithoutAnyPrivateDirectorySaysItCannotGuaranteeOneInstance) {
  ASSERT_TRUE(fs::create_directory(SharedDirectory()));
  ASSERT_EQ(0, ::chmod(SharedDirectory().c_str(), 0777));
  // A cache folder others may write to is no place for the fallback either.
  ASSERT_TRUE(fs::create_directory(places_ / "cache"));
  ASSERT_EQ(0, ::chmod((places_ / "cache").c_str(), 0777));

  ChildProcess first("korvel", {}, ErrorOutput::kKept);
  ASSERT_TRUE(first.Started());
  const std::string said = first.ErrorText("starting without it");
  EXPECT_NE(std::string::npos, said.find(kNoGuarantee)) << said;
  EXPECT_NE(std::string::npos, said.find("starting without it")) << said;
  EXPECT_FALSE(fs::exists(FallbackDirectory()));
  first.Kill();
}

enum class Removed { kLockFile, kWholeDirectory };

struct RemovedCase {
  const char* label;
  Removed removed;
};

class RemovedUnderRunningInstanceTest : public KorvelSingleInstanceTest,
                                        public ::testing::WithParamInterface<RemovedCase> {};

TEST_P(RemovedUnderRunningInstanceTest, ComesBackAndTheNextStartStillHandsOver) {
  ChildProcess first("korvel", {}, ErrorOutput::kKept);
  ASSERT_TRUE(first.Started());
  HWND window = WaitForMainWindow(first);
  ASSERT_NE(window, nullptr);
  const fs::path lock = SharedDirectory() / "mutex-Korvel";
  ASSERT_TRUE(fs::exists(lock));

  // What a temp cleaner, or a person tidying up, does.
  std::error_code error;
  if (GetParam().removed == Removed::kLockFile) {
    ASSERT_TRUE(fs::remove(lock, error)) << error.message();
  } else {
    ASSERT_GT(fs::remove_all(SharedDirectory(), error), 0u) << error.message();
  }

  EXPECT_TRUE(Eventually([&] { return fs::exists(lock); })) << "the running instance makes its lock file again";
  EXPECT_TRUE(Eventually([&] { return ::FindWindowW(L"MainWndClass", nullptr) == window; }))
      << "and publishes its window again";
  ExpectSecondStartHandsOver(first, window);
  first.Kill();
}

INSTANTIATE_TEST_SUITE_P(Cases, RemovedUnderRunningInstanceTest,
                         ::testing::Values(RemovedCase{"LockFile", Removed::kLockFile},
                                           RemovedCase{"WholeDirectory", Removed::kWholeDirectory}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
