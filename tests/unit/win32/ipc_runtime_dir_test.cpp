/*
 * Checks which directory ResolveRuntimeDirectory picks for runtime files and when it refuses. The
 * order is an XDG directory, then a per-user name under the temporary root, then a folder in the
 * user's cache. Each case builds these places inside one temporary root, puts something in the
 * way, resolves, and then inspects the result on disk. A result must be a real directory owned by
 * this user with mode 0700. Something unsuitable at the shared place sends the choice to the
 * cache, and is neither repaired nor used.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../../platform/win32/src/ipc/runtime_dir.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using win32::ipc::ResolvedRuntimeDirectory;
using win32::ipc::ResolveRuntimeDirectory;
using win32::ipc::RuntimeDirectoryPlaces;

// The state of the XDG directory offered. Only the two private forms are usable; the others must
// be passed over in favour of the temporary root.
enum class Xdg { kUnset, kPrivate, kPrivateWithTrailingSlash, kRelative, kMissing, kGroupWritable };
// What already sits where the runtime directory goes.
enum class Existing { kNothing, kPrivateDirectory, kOpenDirectory, kSymlinkToPrivateDirectory, kFile, kForeignDirectory };
// The user's cache folder, where the fallback goes.
enum class Cache { kPrivate, kMissing, kOpen, kForeign, kUnknown };
// Which place should win. kRefused means that neither the shared directory nor the cache was
// acceptable.
enum class Outcome { kUnderXdg, kUnderTemp, kUnderCache, kRefused };

// One row of the table. The cache is private unless a row says otherwise, so rows about the shared
// directory have a working fallback.
struct DirCase {
  const char* label;
  Xdg xdg;
  Existing existing;
  Outcome outcome;
  Cache cache = Cache::kPrivate;
};

class RuntimeDirectoryTest : public ::testing::Test {
 protected:
  // The cache folder is not made here, since some cases need it to be missing; CacheValue makes it
  // when asked.
  void SetUp() override {
    ASSERT_TRUE(root_.ok());
    fs::create_directory(xdg_);
    fs::create_directory(temp_);
    fs::create_directory(home_);
    ::chmod(xdg_.c_str(), 0700);
    ::chmod(home_.c_str(), 0700);
  }

  // Gives the value to pass as the XDG directory. For kGroupWritable it also changes the mode of
  // the directory on disk.
  std::optional<std::string> XdgValue(Xdg xdg) {
    switch (xdg) {
      case Xdg::kUnset:
        return std::nullopt;
      case Xdg::kPrivate:
        return xdg_.string();
      case Xdg::kPrivateWithTrailingSlash:
        // The expected path has a single slash, so the resolver has to drop these two.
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

  // Makes the cache folder in the state asked for and gives its path. For kMissing the path is
  // given but nothing is made, and for kUnknown there is no path at all.
  std::optional<std::string> CacheValue(Cache cache) {
    switch (cache) {
      case Cache::kPrivate:
        fs::create_directory(cache_);
        return cache_.string();
      case Cache::kMissing:
        return cache_.string();
      case Cache::kOpen:
        fs::create_directory(cache_);
        ::chmod(cache_.c_str(), 0777);
        return cache_.string();
      case Cache::kForeign:
        fs::create_directory(cache_);
        // Giving a folder away needs root, so callers have to skip this case for other users.
        EXPECT_EQ(::chown(cache_.c_str(), 65534, 65534), 0);
        return cache_.string();
      case Cache::kUnknown:
        return std::nullopt;
    }
    return std::nullopt;
  }

  // The path a given outcome should lead to. kRefused has none and would land in the default
  // branch, so the case test returns before asking for it.
  fs::path Expected(Outcome outcome) const {
    switch (outcome) {
      case Outcome::kUnderXdg:
        return xdg_ / "korvel";
      case Outcome::kUnderCache:
        return cache_ / "korvel" / "run";
      default:
        // The user id in the name keeps users who share one temporary root apart.
        return temp_ / ("korvel-" + std::to_string(::geteuid()));
    }
  }

  // Puts the chosen thing at the exact path the resolver would like to use. Modes are set by a
  // separate chmod because the mode of a newly created directory depends on the umask.
  void Place(Existing existing, const fs::path& at) {
    switch (existing) {
      case Existing::kNothing:
        break;
      case Existing::kPrivateDirectory:
        fs::create_directory(at);
        ::chmod(at.c_str(), 0700);
        break;
      // Others can read this directory but not write to it, and that is already enough for a
      // refusal.
      case Existing::kOpenDirectory:
        fs::create_directory(at);
        ::chmod(at.c_str(), 0755);
        break;
      case Existing::kSymlinkToPrivateDirectory:
        // The target would pass every check by itself, so the link is the only thing wrong in this
        // case.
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

  // Declared first because the paths below are built from it in order; cache_ in turn needs home_.
  korvel::testing::TempDir root_{"korvel-dir-test"};
  fs::path xdg_ = root_ / "xdg";
  fs::path temp_ = root_ / "tmp";
  fs::path home_ = root_ / "home";
  fs::path cache_ = home_ / ".cache";
};

class RuntimeDirectoryCaseTest : public RuntimeDirectoryTest, public ::testing::WithParamInterface<DirCase> {};

TEST_P(RuntimeDirectoryCaseTest, UsesOnlyAPrivateDirectoryOfOurs) {
  const DirCase& c = GetParam();
  // Decided before anything is created, as only root can hand a directory to another user.
  if ((c.existing == Existing::kForeignDirectory || c.cache == Cache::kForeign) && ::geteuid() != 0) {
    GTEST_SKIP() << "needs root to chown";
  }
  RuntimeDirectoryPlaces places;
  places.xdg_runtime_dir = XdgValue(c.xdg);
  places.temp_root = temp_.string();
  places.cache_home = CacheValue(c.cache);
  // Where the existing thing goes: the shared directory the case passes over, or uses.
  const Outcome shared = c.xdg == Xdg::kPrivate || c.xdg == Xdg::kPrivateWithTrailingSlash ? Outcome::kUnderXdg
                                                                                           : Outcome::kUnderTemp;
  // With a usable XDG directory the obstacle goes to its korvel folder, otherwise to the per-user
  // name in the temporary root. GroupWritableXdgIgnored, for example, resolves to the second.
  Place(c.existing, Expected(shared));

  const ResolvedRuntimeDirectory resolved = ResolveRuntimeDirectory(places);

  // A refusal gives an empty path and a reason for each of the two places.
  if (c.outcome == Outcome::kRefused) {
    EXPECT_EQ("", resolved.path);
    EXPECT_NE("", resolved.shared_refused);
    EXPECT_NE("", resolved.fallback_refused);
    return;
  }
  EXPECT_EQ(Expected(c.outcome).string(), resolved.path);
  // The shared place has a refusal reason exactly when the cache was used. An XDG value that is
  // merely ignored, such as a relative one, leaves no reason behind.
  EXPECT_EQ(c.outcome == Outcome::kUnderCache, !resolved.shared_refused.empty()) << resolved.shared_refused;
  struct stat info {};
  // lstat does not follow links, so a symlink to a good directory would fail the next check.
  ASSERT_EQ(::lstat(resolved.path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The mask 07777 takes in the setuid, setgid and sticky bits, so none of those may be set
  // either.
  EXPECT_EQ(0700u, info.st_mode & 07777);
  EXPECT_EQ(::geteuid(), info.st_uid);
}

// A bad korvel folder in a usable XDG directory leads to the cache and not to the temporary root,
// although that is free: OpenModeGoesToCache shows this. The last row shows the opposite case,
// where a bad cache does no harm as long as the shared place works.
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
                      DirCase{"OpenModeGoesToCache", Xdg::kPrivate, Existing::kOpenDirectory, Outcome::kUnderCache},
                      DirCase{"SymlinkGoesToCache", Xdg::kPrivate, Existing::kSymlinkToPrivateDirectory,
                              Outcome::kUnderCache},
                      DirCase{"FileGoesToCache", Xdg::kPrivate, Existing::kFile, Outcome::kUnderCache},
                      DirCase{"ForeignOwnerGoesToCache", Xdg::kPrivate, Existing::kForeignDirectory,
                              Outcome::kUnderCache},
                      DirCase{"TempSymlinkGoesToCache", Xdg::kUnset, Existing::kSymlinkToPrivateDirectory,
                              Outcome::kUnderCache},
                      DirCase{"TempOpenModeGoesToCache", Xdg::kUnset, Existing::kOpenDirectory, Outcome::kUnderCache},
                      DirCase{"TempForeignOwnerGoesToCache", Xdg::kUnset, Existing::kForeignDirectory,
                              Outcome::kUnderCache},
                      DirCase{"MissingCacheIsMadeInAHomeOfOurs", Xdg::kUnset, Existing::kOpenDirectory,
                              Outcome::kUnderCache, Cache::kMissing},
                      DirCase{"OpenCacheRefused", Xdg::kUnset, Existing::kOpenDirectory, Outcome::kRefused,
                              Cache::kOpen},
                      DirCase{"ForeignCacheRefused", Xdg::kUnset, Existing::kOpenDirectory, Outcome::kRefused,
                              Cache::kForeign},
                      DirCase{"UnknownCacheRefused", Xdg::kUnset, Existing::kOpenDirectory, Outcome::kRefused,
                              Cache::kUnknown},
                      DirCase{"UsableSharedDirectoryIgnoresABadCache", Xdg::kUnset, Existing::kNothing,
                              Outcome::kUnderTemp, Cache::kOpen}),
    [](const ::testing::TestParamInfo<DirCase>& info) { return std::string(info.param.label); });

TEST_F(RuntimeDirectoryTest, RefusedDirectoryIsLeftAsItWas) {
  Place(Existing::kOpenDirectory, xdg_ / "korvel");
  // With no cache given there is no fallback, so the open directory is refused and the path is
  // empty.
  RuntimeDirectoryPlaces places{xdg_.string(), temp_.string(), std::nullopt};
  EXPECT_EQ("", ResolveRuntimeDirectory(places).path);
  struct stat info {};
  ASSERT_EQ(::lstat((xdg_ / "korvel").c_str(), &info), 0);
  // Still 0755: the resolver must not tighten a directory it found in the way.
  EXPECT_EQ(0755u, info.st_mode & 07777);
}

TEST_F(RuntimeDirectoryTest, RefusalsSayWhy) {
  Place(Existing::kOpenDirectory, xdg_ / "korvel");
  RuntimeDirectoryPlaces places{xdg_.string(), temp_.string(), CacheValue(Cache::kOpen)};
  const ResolvedRuntimeDirectory resolved = ResolveRuntimeDirectory(places);
  EXPECT_EQ((xdg_ / "korvel").string() + " has mode 0755 instead of 0700", resolved.shared_refused);
  // The reason names the cache folder itself, not the korvel/run folder that would go inside it.
  EXPECT_EQ(cache_.string() + " is not a folder of this user that only it may write to", resolved.fallback_refused);
}

TEST_F(RuntimeDirectoryTest, NewDirectoriesArePrivateWhateverTheUmask) {
  RuntimeDirectoryPlaces places{(root_ / "missing").string(), temp_.string(), CacheValue(Cache::kMissing)};
  // This umask also takes the owner's write bit: a directory asked for with 0700 comes out as
  // 0500. Only setting the mode explicitly afterwards gives 0700.
  const mode_t previous = ::umask(0277);
  const ResolvedRuntimeDirectory shared = ResolveRuntimeDirectory(places);
  places.temp_root = (root_ / "missing").string();  // No shared directory can be made there.
  const ResolvedRuntimeDirectory fallback = ResolveRuntimeDirectory(places);
  ::umask(previous);
  // The checks start after the umask is restored, because a failing ASSERT returns at once and
  // would leave it changed for later tests.
  ASSERT_EQ(Expected(Outcome::kUnderTemp).string(), shared.path);
  ASSERT_EQ(Expected(Outcome::kUnderCache).string(), fallback.path);
  // Each level that was created is checked, including the cache folder above korvel/run.
  for (const fs::path& made : {Expected(Outcome::kUnderTemp), cache_, cache_ / "korvel", cache_ / "korvel" / "run"}) {
    struct stat info {};
    ASSERT_EQ(::lstat(made.c_str(), &info), 0) << made;
    EXPECT_EQ(0700u, info.st_mode & 07777) << made;
  }
}

}  // namespace
