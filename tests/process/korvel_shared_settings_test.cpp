// A Korvel.ini that users other than its owner can change, met by the built
// korvel: it is ignored at start and refused by --set-auth-password, whoever
// owns it (here the user running the tests, as a careless chmod leaves it).
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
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

// Read, this value would be reported as not being a host name.
constexpr char kSettings[] = "[Start]\nHost=not a host name\n";

// Both tests branch on `used`: when true, the file is read at start and the password command
// writes to it; when false, korvel still starts but without the file, and the command leaves it
// unchanged.
struct ModeCase {
  const char* label;
  mode_t mode;
  bool used;
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.label; }

class KorvelSharedSettings : public ::testing::TestWithParam<ModeCase> {
 protected:
  // Runs before either test starts its child, so the file and the two variables are in place when
  // korvel looks for them.
  void SetUp() override {
    ASSERT_TRUE(install_.Ready());
    ASSERT_TRUE(keys_.ok());
    environment_.Set("KORVEL_DEBUG_OUTPUT", "1");
    environment_.Set("KORVEL_KEY_DIR", (keys_ / "korvel").string());
    std::ofstream(Ini()) << kSettings;
    // Set explicitly because the umask trims the mode a new file gets: with umask 022 the 0666
    // case would otherwise be tested as 0644.
    ASSERT_EQ(0, ::chmod(Ini().c_str(), GetParam().mode));
  }
  fs::path Ini() const { return install_.Dir() / "Korvel.ini"; }
  std::string IniText() const {
    std::ifstream in(Ini());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Four octal digits with a leading zero, as korvel's messages print a mode: 0602 gives "0602".
  // Four digits and the terminator fit the buffer.
  std::string ModeText() const {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(GetParam().mode));
    return text;
  }

  PrivateInstallation install_;
  korvel::testing::TempDir keys_{"korvel-keys"};
  ScopedEnvironment environment_;
};

TEST_P(KorvelSharedSettings, StartIgnoresTheFileAndNamesItsMode) {
  ChildProcess instance("korvel", {}, ErrorOutput::kKept);
  ASSERT_TRUE(instance.Started());
  // A refused settings file must not keep korvel from starting, so the window is expected in every
  // case.
  ASSERT_NE(WaitForMainWindow(instance), nullptr);
  ::kill(instance.Pid(), SIGTERM);
  EXPECT_EQ(instance.FinishAndWait(), std::optional<int>(0));
  // Taken after the process has ended, so that a message printed late in the run is not missed.
  const std::string errors = instance.ErrorText();
  const bool value_read = errors.find("not a host name") != std::string::npos;
  // The bad host name serves as a marker. With 0644 it must be reported and the "not used" line
  // must be absent; with 0664 it is the other way round, and the line must end in "0664".
  EXPECT_EQ(value_read, GetParam().used) << errors;
  const std::string ignored = "Korvel.ini is not used: its mode is " + ModeText();
  EXPECT_EQ(errors.find(ignored) != std::string::npos, !GetParam().used) << errors;
  if (!GetParam().used) {
    EXPECT_NE(errors.find("chmod go-w"), std::string::npos) << errors;
  }
}

TEST_P(KorvelSharedSettings, PasswordCommandRefusesTheFileAndSaysHowToFixIt) {
  ChildProcess command("korvel", {"--set-auth-password"}, ErrorOutput::kKept);
  ASSERT_TRUE(command.Started());
  command.WriteLine("secret");
  const std::optional<int> code = command.FinishAndWait();
  const std::string errors = command.ErrorText();
  if (GetParam().used) {
    EXPECT_EQ(code, std::optional<int>(0)) << errors;
    EXPECT_NE(IniText().find("AuthPasswordProtected="), std::string::npos);
    return;
  }
  EXPECT_EQ(code, std::optional<int>(1)) << errors;
  EXPECT_NE(errors.find("not stored"), std::string::npos) << errors;
  EXPECT_NE(errors.find(Ini().string() + " has mode " + ModeText()), std::string::npos) << errors;
  EXPECT_NE(errors.find("chmod go-w '" + Ini().string() + "'"), std::string::npos) << errors;
  // A refusal leaves the text exactly as SetUp wrote it, with no partly stored password.
  EXPECT_EQ(IniText(), kSettings);
}

// The bits that decide are 0020 and 0002. 0644 has neither, 0664 has the first, 0666 has both, and
// 0602 has only the second, so a check of the group bit alone would fail here.
INSTANTIATE_TEST_SUITE_P(Modes, KorvelSharedSettings,
                         ::testing::Values(ModeCase{"OwnerOnly", 0644, true},
                                           ModeCase{"GroupWritable", 0664, false},
                                           ModeCase{"WorldWritable", 0666, false},
                                           ModeCase{"WorldWritableOnly", 0602, false}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
