// The built korvel as a desktop treats it: asked to end by a signal, and
// started from an installation whose data files are not files.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include "process/child_process.h"
#include "process/private_installation.h"
#include "process/scoped_environment.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using korvel_test::ChildProcess;
using korvel_test::ErrorOutput;
using korvel_test::PrivateInstallation;
using korvel_test::ScopedEnvironment;
using korvel_test::WaitForMainWindow;

constexpr char kClosedPages[] = "CloseAllWeb() pChromePage->Close();";

class KorvelProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.Ready());
    // The program's debug output on standard error, where the test reads it.
    environment_.Set("KORVEL_DEBUG_OUTPUT", "1");
  }

  PrivateInstallation install_;
  ScopedEnvironment environment_;
};

class KorvelSignalTest : public KorvelProcessTest, public ::testing::WithParamInterface<int> {};

TEST_P(KorvelSignalTest, EndsAsTheTrayExitDoes) {
  ChildProcess instance("korvel", {}, ErrorOutput::kKept);
  ASSERT_TRUE(instance.Started());
  ASSERT_NE(WaitForMainWindow(instance), nullptr);
  ASSERT_EQ(0, ::kill(instance.Pid(), GetParam()));
  EXPECT_EQ(instance.FinishAndWait(), std::optional<int>(0));
  EXPECT_NE(std::string::npos, instance.ErrorText().find(kClosedPages)) << instance.ErrorText();
  EXPECT_EQ(::FindWindowW(L"MainWndClass", nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Signals, KorvelSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(KorvelProcessTest, SignalBeforeAnyWindowTakesItsUsualEffect) {
  // A sub-process has no window to close: the signal ends it as it always did.
  ChildProcess helper("korvel", {"--type=renderer"});
  ASSERT_TRUE(helper.Started());
  // Whether it has already ended or not, it must not outlive the signal.
  ::kill(helper.Pid(), SIGTERM);
  const std::optional<int> code = helper.FinishAndWait();
  EXPECT_TRUE(!code || *code == 0);
  EXPECT_FALSE(helper.Running());
}

struct OddDataCase {
  const char* label;
  const char* file;  // Inside the installation.
  bool fifo;         // Else a folder.
  const char* problem;
};

class KorvelOddDataTest : public KorvelProcessTest, public ::testing::WithParamInterface<OddDataCase> {};

TEST_P(KorvelOddDataTest, StartsWithTheFallbacksOfAMissingFileAndSaysWhy) {
  const fs::path path = install_.Dir() / GetParam().file;
  fs::remove(path);
  if (GetParam().fifo) {
    ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
  } else {
    ASSERT_TRUE(fs::create_directory(path));
  }
  ChildProcess instance("korvel", {}, ErrorOutput::kKept);
  ASSERT_TRUE(instance.Started());
  // The window appears: nothing waits on the pipe or gives up on the folder.
  ASSERT_NE(WaitForMainWindow(instance), nullptr);
  EXPECT_NE(std::string::npos, instance.ErrorText(GetParam().problem).find(GetParam().problem))
      << instance.ErrorText();
  // The instance answers: a second start hands over and leaves.
  ChildProcess second("korvel", {});
  ASSERT_TRUE(second.Started());
  EXPECT_EQ(second.FinishAndWait(), std::optional<int>(0));
  EXPECT_TRUE(instance.Running());
  ::kill(instance.Pid(), SIGTERM);
  EXPECT_EQ(instance.FinishAndWait(), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(
    Files, KorvelOddDataTest,
    ::testing::Values(OddDataCase{"SkinFileIsAPipe", "Skin/MainWnd.xml", true, "is a pipe"},
                      OddDataCase{"SkinFileIsAFolder", "Skin/MainWnd.xml", false, "is a folder"},
                      OddDataCase{"SkinImageIsAPipe", "Skin/tab_add.png", true, "is a pipe"},
                      OddDataCase{"PageSkinIsAPipe", "Skin/ChromePage.xml", true, "is a pipe"}),
    [](const auto& info) { return std::string(info.param.label); });

struct FolderCase {
  const char* label;
  std::string folder;  // Inside the temporary directory.
};

// A folder six levels deep whose whole path is far beyond MAX_PATH.
std::string LongFolder() {
  std::string folder;
  for (int level = 0; level < 6; ++level) folder += std::string(60, static_cast<char>('a' + level)) + "/";
  return folder + "korvel";
}

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.label; }

class KorvelInstallationFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(KorvelInstallationFolder, FindsEverythingBesideTheExecutable) {
  PrivateInstallation install(GetParam().folder);
  ASSERT_TRUE(install.Ready());
  ScopedEnvironment environment;
  environment.Set("KORVEL_DEBUG_OUTPUT", "1");
  ChildProcess instance("korvel", {}, ErrorOutput::kKept);
  ASSERT_TRUE(instance.Started());
  ASSERT_NE(WaitForMainWindow(instance), nullptr);
  EXPECT_TRUE(fs::is_directory(install.Dir() / "Cache")) << "the cache belongs beside the executable";
  ::kill(instance.Pid(), SIGTERM);
  EXPECT_EQ(instance.FinishAndWait(), std::optional<int>(0));
  const std::string errors = instance.ErrorText();
  EXPECT_EQ(std::string::npos, errors.find("skin file")) << errors;
  EXPECT_EQ(std::string::npos, errors.find("not found")) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Names, KorvelInstallationFolder,
    ::testing::Values(
        // A backslash and a Latin-1 byte: legal in a POSIX folder name.
        FolderCase{"BackslashAndLatin1", "Korvel\\caf\xE9"},
        // The private-use characters that stand for such bytes, in a real name.
        FolderCase{"CarrierCharacters", "Korvel\uF05C\uF0E9\uF0FF"},
        // A whole path of more than 400 bytes.
        FolderCase{"LongerThanMaxPath", LongFolder()}),
    [](const auto& info) { return std::string(info.param.label); });

// What --set-auth-password writes must land in Korvel.ini itself, never in
// the file a link planted in its place points at (which, run as root, could
// be anyone's).
TEST(KorvelSettingsFile, PasswordCommandNeverWritesThroughALink) {
  PrivateInstallation install;
  ASSERT_TRUE(install.Ready());
  korvel::testing::TempDir keys("korvel-keys");
  ScopedEnvironment environment;
  environment.Set("KORVEL_KEY_DIR", (keys / "korvel").string());
  const fs::path victim = install.Dir() / "someone-elses.txt";
  const std::string victim_text = "not a settings file\n";
  std::ofstream(victim) << victim_text;
  const bool as_root = ::geteuid() == 0;
  if (as_root) {
    ASSERT_EQ(0, ::chown(victim.c_str(), 65534, 65534));
  }
  fs::create_symlink(victim, install.Dir() / "Korvel.ini");

  ChildProcess command("korvel", {"--set-auth-password"}, ErrorOutput::kKept);
  ASSERT_TRUE(command.Started());
  ASSERT_TRUE(command.WriteLine("secret"));
  EXPECT_EQ(command.FinishAndWait(), std::optional<int>(1));
  EXPECT_NE(std::string::npos, command.ErrorText().find("not stored")) << command.ErrorText();

  EXPECT_TRUE(fs::is_symlink(install.Dir() / "Korvel.ini"));
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), victim_text);
  struct stat info {};
  ASSERT_EQ(0, ::stat(victim.c_str(), &info));
  if (as_root) {
    EXPECT_EQ(info.st_uid, 65534u) << "the other user's file changed hands";
  }
}

}  // namespace
