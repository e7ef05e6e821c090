// What the user is told when the settings file cannot be read or written:
// the real cause, and the file named by the path the user knows.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/set_auth_password.h"
#include "app/settings.h"
#include "support/temp_dir.h"
#include "win32/debug_output.h"
#include "win32/paths.h"

namespace client {
namespace {

namespace fs = std::filesystem;

// An empty read-only file system at `where`, for as long as the object lives.
class ReadOnlyMount {
 public:
  // Mounting needs privileges the test may not have, so a failure is only recorded and the caller
  // asks mounted(). The folder itself is created in either case.
  explicit ReadOnlyMount(const fs::path& where) : where_(where) {
    fs::create_directory(where_);
    mounted_ = ::mount("korvel-test", where_.c_str(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV, "size=64k") == 0;
  }
  ~ReadOnlyMount() {
    // Detaching works even while something in the mount is still in use. It has to happen before
    // the temporary directory is deleted, since a mount point cannot be removed.
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  ReadOnlyMount(const ReadOnlyMount&) = delete;
  ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;
  bool mounted() const { return mounted_; }

 private:
  fs::path where_;
  bool mounted_ = false;
};

// One state of the settings file and what the user should hear about it, once on reading and once
// on storing a password. "{dir}" in `read_cause` stands for the case's own folder, whose path is
// known only at run time.
struct FileProblemCase {
  const char* label;
  const char* file;  // the settings file, inside the test's folder
  std::function<void(const fs::path& dir)> prepare;
  const char* read_cause;   // on the debug output when the settings are read; null: nothing said
  const char* store_cause;  // in the message of --set-auth-password; null: the password is stored
  bool needs_read_only_mount = false;
};

class SettingsFileProblemsTest : public ::testing::Test {
 protected:
  // Sends KORVEL_KEY_DIR into the temporary directory, so its contents go when the test ends;
  // TearDown clears the variable, so that no later test inherits a folder that is gone.
  void SetUp() override {
    ASSERT_TRUE(temp_.ok());
    ::setenv("KORVEL_KEY_DIR", (temp_ / "keys").c_str(), 1);
  }
  void TearDown() override { ::unsetenv("KORVEL_KEY_DIR"); }

  // The debug output lines that name `posix_path` (as the user knows it).
  static std::string LinesAbout(const std::string& posix_path) {
    std::string about;
    // Searches for the path with forward slashes, so a line that names the file by its drive path
    // is not found here.
    for (const std::wstring& line : win32::DebugOutput::Lines()) {
      const std::string text = win32::WideToUtf8(line);
      if (text.find(posix_path) != std::string::npos) about += text + "\n";
    }
    return about;
  }

  // "korvel --set-auth-password" with the password on a pipe.
  static int StorePassword(const std::wstring& ini, std::ostream& messages) {
    // Closing the write end before the call gives the reader an end of input after the line. The
    // few bytes fit into the pipe's buffer, so writing does not block although nobody reads yet. A
    // failed pipe or write answers -1, which differs from both exit codes the test expects.
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const std::string input = "secret\n";
    const bool written = ::write(fds[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
    ::close(fds[1]);
    const int exit_code = written ? SetAuthPassword(fds[0], ini, messages) : -1;
    ::close(fds[0]);
    return exit_code;
  }

  korvel::testing::TempDir temp_{"korvel-settings-file"};
};

TEST_F(SettingsFileProblemsTest, TheUserHearsTheRealCauseAndThePathTheyKnow) {
  const FileProblemCase cases[] = {
      {"a usable file", "Korvel.ini",
       [](const fs::path& dir) { std::ofstream(dir / "Korvel.ini") << "[Start]\nHost=portal.example\n"; }, nullptr,
       nullptr},
      {"a link to a missing file", "Korvel.ini",
       [](const fs::path& dir) { fs::create_symlink(dir / "gone.ini", dir / "Korvel.ini"); },
       "symbolic link to {dir}/gone.ini, which does not exist", "symbolic link"},
      {"a link loop", "Korvel.ini",
       [](const fs::path& dir) {
         fs::create_symlink(dir / "other.ini", dir / "Korvel.ini");
         fs::create_symlink(dir / "Korvel.ini", dir / "other.ini");
       },
       "too many levels of symbolic links (a link loop)", "too many levels of symbolic links (a link loop)"},
      {"a file where a folder should be", "plain/Korvel.ini",
       [](const fs::path& dir) { std::ofstream(dir / "plain") << "not a folder\n"; },
       "a part of its path is not a folder", "a part of its path is not a folder"},
      {"a read-only file system", "read-only/Korvel.ini", [](const fs::path&) {}, nullptr,
       "the file system is read-only", true},
  };
  for (const FileProblemCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The pointer difference is the row's index, giving "case-0" to "case-4". This works only
    // because `c` is a reference into the array, not a copy.
    const fs::path dir = temp_ / (std::string("case-") + std::to_string(&c - cases));
    fs::create_directory(dir);
    // Declared inside the loop so that it is unmounted at the end of its row, before the fixture
    // removes the folder.
    std::unique_ptr<ReadOnlyMount> mount;
    if (c.needs_read_only_mount) {
      mount = std::make_unique<ReadOnlyMount>(dir / "read-only");
      if (!mount->mounted()) {
        std::cerr << "[  SKIPPED ] " << c.label << ": a read-only tmpfs cannot be mounted here (needs root)\n";
        // Leaves out this row only; the others need no privileges and are still checked.
        continue;
      }
    }
    c.prepare(dir);
    const std::string posix_path = (dir / c.file).string();
    const std::wstring windows_path = win32::ToWindowsPath(posix_path);
    // /tmp/x becomes Z:\tmp\x. Without this drive prefix the searches for "Z:" at the end of the
    // loop would prove nothing.
    ASSERT_EQ(windows_path.rfind(L"Z:\\", 0), 0u) << "the program sees a drive path";

    // Drops the lines of earlier rows. The output is not cleared again before the password is
    // stored, so the last loop covers both reading and storing.
    win32::DebugOutput::Clear();
    LoadAppSettings(windows_path, CefCommandLine::CreateCommandLine());
    const std::string read_lines = LinesAbout(posix_path);
    // Also the read-only row: its folder is empty, and a settings file that merely does not exist
    // is not reported on reading, while storing into it fails.
    if (c.read_cause == nullptr) {
      EXPECT_EQ(read_lines, "");
    } else {
      std::string cause = c.read_cause;
      // Replaces the five characters of the placeholder, so the message must name the link's
      // target by its full path.
      if (const auto at = cause.find("{dir}"); at != std::string::npos) cause.replace(at, 5, dir.string());
      EXPECT_NE(read_lines.find(cause), std::string::npos) << read_lines;
    }

    std::ostringstream messages;
    const int exit_code = StorePassword(windows_path, messages);
    const std::string said = messages.str();
    EXPECT_EQ(exit_code, c.store_cause == nullptr ? 0 : 1) << said;
    // Success and failure must both name the file by its POSIX path; the particular cause is
    // checked separately below.
    EXPECT_NE(said.find(c.store_cause == nullptr ? "stored in protected form in " + posix_path + " and reads back"
                                                 : "the settings file " + posix_path + " could not be written"),
              std::string::npos)
        << said;
    if (c.store_cause != nullptr) {
      EXPECT_NE(said.find(c.store_cause), std::string::npos) << said;
    }
    // The drive path is internal to the program, so it may appear neither in the messages nor in
    // the debug output.
    EXPECT_EQ(said.find("Z:"), std::string::npos) << said;
    for (const std::wstring& line : win32::DebugOutput::Lines()) {
      EXPECT_EQ(line.find(L"Z:\\"), std::wstring::npos) << win32::WideToUtf8(line);
    }
  }
}

}  // namespace
}  // namespace client
