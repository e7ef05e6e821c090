#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../../platform/win32/src/ipc/runtime_dir.h"

namespace {

namespace fs = std::filesystem;
using win32::ipc::ResolveRuntimeDirectory;

enum class Xdg { kUnset, kPrivate, kPrivateWithTrailingSlash, kRelative, kMissing, kGroupWritable };
// What already sits where the runtime directory goes.
enum class Existing { kNothing, kPrivateDirectory, kOpenDirectory, kSymlinkToPrivateDirectory, kFile, kForeignDirectory };
enum class Outcome { kUnderXdg, kUnderTemp, kRefused };

struct DirCase {
  const char* label;
  Xdg xdg;
  Existing existing;
  Outcome outcome;
};

class RuntimeDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "korvel-dir-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    xdg_ = root_ / "xdg";
    temp_ = root_ / "tmp";
    fs::create_directory(xdg_);
    fs::create_directory(temp_);
    ::chmod(xdg_.c_str(), 0700);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::optional<std::string> XdgValue(Xdg xdg) {
    switch (xdg) {
      case Xdg::kUnset:
        return std::nullopt;
      case Xdg::kPrivate:
        return xdg_.string();
      case Xdg::kPrivateWithTrailingSlash:
        return xdg_.string() + "//";
      case Xdg::kRelative:
        return "relative/dir";
      case Xdg::kMissing:
        return (root_ / "missing").string();
      case Xdg::kGroupWritable:
        ::chmod(xdg_.c_str(), 0770);
        return xdg_.string();
    }
    return std::nullopt;
  }

  fs::path Expected(Outcome outcome) const {
    return outcome == Outcome::kUnderXdg ? xdg_ / "korvel" : temp_ / ("korvel-" + std::to_string(::geteuid()));
  }

  void Place(Existing existing, const fs::path& at) {
    switch (existing) {
      case Existing::kNothing:
        break;
      case Existing::kPrivateDirectory:
        fs::create_directory(at);
        ::chmod(at.c_str(), 0700);
        break;
      case Existing::kOpenDirectory:
        fs::create_directory(at);
        ::chmod(at.c_str(), 0755);
        break;
      case Existing::kSymlinkToPrivateDirectory:
        fs::create_directory(root_ / "elsewhere");
        ::chmod((root_ / "elsewhere").c_str(), 0700);
        fs::create_directory_symlink(root_ / "elsewhere", at);
        break;
      case Existing::kFile:
        std::ofstream(at.string()) << "x";
        break;
      case Existing::kForeignDirectory:
        fs::create_directory(at);
        ::chmod(at.c_str(), 0700);
        ASSERT_EQ(::chown(at.c_str(), 65534, 65534), 0);
        break;
    }
  }

  fs::path root_;
  fs::path xdg_;
  fs::path temp_;
};

class RuntimeDirectoryCaseTest : public RuntimeDirectoryTest, public ::testing::WithParamInterface<DirCase> {};

TEST_P(RuntimeDirectoryCaseTest, UsesOnlyAPrivateDirectoryOfOurs) {
  const DirCase& c = GetParam();
  if (c.existing == Existing::kForeignDirectory && ::geteuid() != 0) GTEST_SKIP() << "needs root to chown";
  const std::optional<std::string> xdg = XdgValue(c.xdg);
  const Outcome place_under = c.outcome == Outcome::kRefused
                                  ? (c.xdg == Xdg::kPrivate ? Outcome::kUnderXdg : Outcome::kUnderTemp)
                                  : c.outcome;
  Place(c.existing, Expected(place_under));

  const std::string directory = ResolveRuntimeDirectory(xdg, temp_.string());

  if (c.outcome == Outcome::kRefused) {
    EXPECT_EQ("", directory);
    return;
  }
  EXPECT_EQ(Expected(c.outcome).string(), directory);
  struct stat info {};
  ASSERT_EQ(::lstat(directory.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(0700u, info.st_mode & 07777);
  EXPECT_EQ(::geteuid(), info.st_uid);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeDirectoryCaseTest,
    ::testing::Values(DirCase{"XdgCreated", Xdg::kPrivate, Existing::kNothing, Outcome::kUnderXdg},
                      DirCase{"XdgReused", Xdg::kPrivate, Existing::kPrivateDirectory, Outcome::kUnderXdg},
                      DirCase{"XdgTrailingSlash", Xdg::kPrivateWithTrailingSlash, Existing::kNothing,
                              Outcome::kUnderXdg},
                      DirCase{"NoXdgFallsBackToTemp", Xdg::kUnset, Existing::kNothing, Outcome::kUnderTemp},
                      DirCase{"RelativeXdgIgnored", Xdg::kRelative, Existing::kNothing, Outcome::kUnderTemp},
                      DirCase{"MissingXdgIgnored", Xdg::kMissing, Existing::kNothing, Outcome::kUnderTemp},
                      DirCase{"GroupWritableXdgIgnored", Xdg::kGroupWritable, Existing::kNothing,
                              Outcome::kUnderTemp},
                      DirCase{"TempReused", Xdg::kUnset, Existing::kPrivateDirectory, Outcome::kUnderTemp},
                      DirCase{"OpenModeRefused", Xdg::kPrivate, Existing::kOpenDirectory, Outcome::kRefused},
                      DirCase{"SymlinkRefused", Xdg::kPrivate, Existing::kSymlinkToPrivateDirectory,
                              Outcome::kRefused},
                      DirCase{"FileRefused", Xdg::kPrivate, Existing::kFile, Outcome::kRefused},
                      DirCase{"ForeignOwnerRefused", Xdg::kPrivate, Existing::kForeignDirectory, Outcome::kRefused},
                      DirCase{"TempSymlinkRefused", Xdg::kUnset, Existing::kSymlinkToPrivateDirectory,
                              Outcome::kRefused},
                      DirCase{"TempOpenModeRefused", Xdg::kUnset, Existing::kOpenDirectory, Outcome::kRefused}),
    [](const ::testing::TestParamInfo<DirCase>& info) { return std::string(info.param.label); });

TEST_F(RuntimeDirectoryTest, RefusedDirectoryIsLeftAsItWas) {
  Place(Existing::kOpenDirectory, xdg_ / "korvel");
  EXPECT_EQ("", ResolveRuntimeDirectory(xdg_.string(), temp_.string()));
  struct stat info {};
  ASSERT_EQ(::lstat((xdg_ / "korvel").c_str(), &info), 0);
  EXPECT_EQ(0755u, info.st_mode & 07777);
}

TEST_F(RuntimeDirectoryTest, NewDirectoryIsPrivateWhateverTheUmask) {
  const mode_t previous = ::umask(0277);
  const std::string directory = ResolveRuntimeDirectory(xdg_.string(), temp_.string());
  ::umask(previous);
  struct stat info {};
  ASSERT_EQ(::lstat(directory.c_str(), &info), 0);
  EXPECT_EQ(0700u, info.st_mode & 07777);
}

}  // namespace
