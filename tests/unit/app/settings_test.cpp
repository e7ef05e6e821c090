// Where the start host and the request policies come from, and the protected
// password.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <chrono>

#include "app/set_auth_password.h"
#include "app/settings.h"
#include "support/temp_dir.h"
#include "win32/debug_output.h"
#include "win32/paths.h"

namespace client {
namespace {

namespace fs = std::filesystem;

// Every test gets its own temporary directory for both Korvel.ini and the key directory, so no
// test reads settings or keys that another test or the user left behind. The settings file does
// not exist until a test writes or stores something.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.ok());
    dir_ = temp_.path();
    ::setenv("KORVEL_KEY_DIR", (dir_ / "keys").c_str(), 1);
    // The debug output outlives a single test, so lines from an earlier one would otherwise
    // satisfy or spoil the checks on messages.
    win32::DebugOutput::Clear();
  }
  void TearDown() override { ::unsetenv("KORVEL_KEY_DIR"); }

  // The settings code takes a Windows style path, while the tests touch the same file through dir_
  // with POSIX calls.
  std::wstring IniPath() const { return win32::ToWindowsPath((dir_ / "Korvel.ini").string()); }

  // Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
  // the text is written out before the caller loads it.
  void WriteIni(const std::string& text) const {
    std::ofstream(dir_ / "Korvel.ini") << text;
  }

  static CefRefPtr<CefCommandLine> CommandLine(const std::wstring& text) {
    CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
    command_line->InitFromString(text);
    return command_line;
  }

  bool DebugOutputMentions(const std::wstring& text) const {
    for (const std::wstring& line : win32::DebugOutput::Lines()) {
      if (line.find(text) != std::wstring::npos) return true;
    }
    return false;
  }

  std::string IniText() const {
    std::ifstream file(dir_ / "Korvel.ini", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }

  korvel::testing::TempDir temp_{"korvel-settings"};
  fs::path dir_;
};

TEST_F(SettingsTest, WithoutAFileTheStartHostIsTheReservedExampleHost) {
  const AppSettings settings = LoadAppSettings(IniPath(), CommandLine(L"korvel"));
  EXPECT_EQ(settings.start_host, kDefaultStartHost);
  EXPECT_EQ(StartAddress(settings.start_host),
            L"https://www.example.com/?source=web&promote_id=12");
  EXPECT_TRUE(settings.request_policy.auth_user_name.empty());
  EXPECT_TRUE(settings.request_policy.auth_password.empty());
}

TEST_F(SettingsTest, FileValuesAreReadAndSwitchesOverrideThem) {
  WriteIni(
      "[Start]\nHost=portal.example.org\n"
      "[RequestPolicy]\nAuthTestHost=auth.example.org\nAuthUserName=alice\n"
      "TrustedCertUrlPrefix=https://intranet.example.org/\n");
  const AppSettings from_file = LoadAppSettings(IniPath(), CommandLine(L"korvel"));
  EXPECT_EQ(from_file.start_host, L"portal.example.org");
  EXPECT_EQ(from_file.request_policy.auth_test_host, "auth.example.org");
  EXPECT_EQ(from_file.request_policy.auth_user_name, "alice");
  EXPECT_EQ(from_file.request_policy.trusted_cert_url_prefix, "https://intranet.example.org/");

  // The file is still the one written above, so each differing value must come from a switch. An
  // empty switch counts as given: --auth-test-host= replaces the host from the file with an empty
  // string instead of leaving it.
  const AppSettings overridden = LoadAppSettings(
      IniPath(), CommandLine(L"korvel --start-host=other.example:8443 --auth-user-name=bob "
                             L"--auth-test-host= --trusted-cert-url-prefix=https://x.example/"));
  EXPECT_EQ(overridden.start_host, L"other.example:8443");
  EXPECT_EQ(overridden.request_policy.auth_user_name, "bob");
  EXPECT_EQ(overridden.request_policy.auth_test_host, "");
  EXPECT_EQ(overridden.request_policy.trusted_cert_url_prefix, "https://x.example/");
}

TEST_F(SettingsTest, AHostThatIsNotAHostNameFallsBackWithAMessage) {
  // A label may have at most 63 characters, so 64 is the first length refused; 63 is accepted at
  // the end of the test.
  const std::wstring long_label(64, L'a');
  const std::wstring bad_hosts[] = {L"evil.example/phish", L"user@evil.example", L"a b",
                                    L"host:99999",         L"host:",             L".leading",
                                    L"evil.example?x=",    L"host:12a",          L"ex..ample.org",
                                    L"example.org.",       L"example.org.:443",  L"a.-b.example",
                                    L"a-.example",         long_label + L".example"};
  for (const std::wstring& host : bad_hosts) {
    win32::DebugOutput::Clear();
    // The switch is quoted as a whole so that the host with a space stays one argument. There is
    // no settings file here, so a refused host falls back to the built-in default.
    const AppSettings settings =
        LoadAppSettings(IniPath(), CommandLine(L"korvel \"--start-host=" + host + L"\""));
    EXPECT_EQ(settings.start_host, kDefaultStartHost) << CefString(host).ToString();
    EXPECT_TRUE(DebugOutputMentions(L"start host")) << CefString(host).ToString();
  }
  EXPECT_TRUE(IsValidHost(L"localhost"));
  EXPECT_TRUE(IsValidHost(L"a-b.example.com:443"));
  EXPECT_TRUE(IsValidHost(std::wstring(63, L'a') + L".example"));
}

TEST_F(SettingsTest, ThePasswordIsStoredOnlyProtectedAndReadBack) {
  WriteIni("[RequestPolicy]\nAuthUserName=alice\n");
  ASSERT_TRUE(StoreAuthPassword(IniPath(), "s3cr\xC3\xA9t pass"));

  std::ifstream file(dir_ / "Korvel.ini");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The search uses the plain ASCII start of the password, so it would also catch a copy whose
  // accented letter was encoded differently.
  EXPECT_EQ(text.find("s3cr"), std::string::npos);
  EXPECT_NE(text.find("AuthPasswordProtected="), std::string::npos);
  EXPECT_NE(text.find("AuthUserName=alice"), std::string::npos);

  const AppSettings settings = LoadAppSettings(IniPath(), CommandLine(L"korvel"));
  EXPECT_EQ(settings.request_policy.auth_password, "s3cr\xC3\xA9t pass");
}

TEST_F(SettingsTest, APasswordThatCannotBeUsedIsLeftEmptyAndReported) {
  struct Case {
    const char* name;
    std::string stored;
  };
  // The first value has characters outside the base64 alphabet and cannot even be decoded, while
  // the second is well-formed base64 without being a protected blob.
  const Case cases[] = {
      {"not base64", "%%%not-base64%%%"},
      {"not a protected blob", "aGVsbG8gd29ybGQ="},
  };
  for (const Case& c : cases) {
    win32::DebugOutput::Clear();
    WriteIni("[RequestPolicy]\nAuthUserName=alice\nAuthPasswordProtected=" + c.stored + "\n");
    const AppSettings settings = LoadAppSettings(IniPath(), CommandLine(L"korvel"));
    EXPECT_TRUE(settings.request_policy.auth_password.empty()) << c.name;
    EXPECT_EQ(settings.request_policy.auth_user_name, "alice") << c.name;
    EXPECT_TRUE(DebugOutputMentions(L"password")) << c.name;
  }

  // A blob protected with a key that is gone.
  ASSERT_TRUE(StoreAuthPassword(IniPath(), "secret"));
  fs::remove_all(dir_ / "keys");
  win32::DebugOutput::Clear();
  EXPECT_TRUE(LoadAppSettings(IniPath(), CommandLine(L"korvel")).request_policy.auth_password.empty());
  EXPECT_TRUE(DebugOutputMentions(L"password"));
}

// One prefix as configured and as the loader hands it on. The two differ exactly when a slash has
// to be added, and that difference also decides whether a message is expected.
struct PrefixCase {
  const char* label;
  std::string configured;
  std::string used;
};

// A byte prefix that stops inside the host would also excuse longer host
// names and user-info tricks; it gets the '/' that ends the authority.
TEST_F(SettingsTest, ATrustedPrefixThatEndsInsideTheHostGetsItsSlash) {
  const PrefixCase cases[] = {
      {"host only", "https://trusted.test", "https://trusted.test/"},
      {"host and port", "https://trusted.test:8443", "https://trusted.test:8443/"},
      {"with a path", "https://trusted.test/app", "https://trusted.test/app"},
      {"with its slash", "https://trusted.test/", "https://trusted.test/"},
      {"empty: nothing trusted", "", ""},
  };
  for (const PrefixCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Both sources must get the same correction. In the switch pass the file is emptied first,
    // otherwise the value from the file pass would still be there and could hide a switch that is
    // ignored.
    for (const bool from_switch : {false, true}) {
      win32::DebugOutput::Clear();
      WriteIni(from_switch ? "" : "[RequestPolicy]\nTrustedCertUrlPrefix=" + c.configured + "\n");
      const std::wstring command_line =
          from_switch ? L"korvel --trusted-cert-url-prefix=" + CefString(c.configured).ToWString() : L"korvel";
      const std::string used =
          LoadAppSettings(IniPath(), CommandLine(command_line)).request_policy.trusted_cert_url_prefix;
      EXPECT_EQ(used, c.used);
      EXPECT_EQ(DebugOutputMentions(L"trusted certificate prefix"), c.used != c.configured);
      if (c.used != c.configured) {
        // With .evil/ appended the configured host becomes a longer host name; with @evil/
        // appended it becomes user info and the host is evil. Both texts start with the configured
        // prefix, but the added slash stops them from matching. rfind with position 0 gives 0
        // exactly when the address starts with the prefix.
        for (const std::string& evil : {c.configured + ".evil/", c.configured + "@evil/"}) {
          EXPECT_NE(evil.rfind(used, 0), 0u) << evil;
        }
      }
    }
  }
}

// Values of any length the file allows are read whole, so a long protected
// password comes back and a long prefix is not cut into a shorter one.
TEST_F(SettingsTest, LongValuesAreReadWhole) {
  const std::string prefix = "https://intranet.example.org/" + std::string(6000, 'p') + "/";
  WriteIni("[RequestPolicy]\nTrustedCertUrlPrefix=" + prefix + "\n");
  ASSERT_EQ(LoadAppSettings(IniPath(), CommandLine(L"korvel")).request_policy.trusted_cert_url_prefix, prefix);

  const std::string password(5000, 'x');
  ASSERT_TRUE(StoreAuthPassword(IniPath(), password));
  EXPECT_EQ(LoadAppSettings(IniPath(), CommandLine(L"korvel")).request_policy.auth_password, password);
}

struct KeyProblemCase {
  const char* label;
  std::function<void(const fs::path& keys)> spoil;
  const wchar_t* cause;  // in the settings' own message
};

// Each thing that can be wrong with the key reaches the user's message.
TEST_F(SettingsTest, APasswordThatCannotBeDecryptedSaysWhy) {
  // Mode 0644 lets group and others read the key. For the link case the key is moved and linked
  // back under its old name, so its bytes are intact and the link alone is the reason for refusing
  // it.
  const KeyProblemCase cases[] = {
      {"key readable by others", [](const fs::path& keys) { ::chmod((keys / "user.key").c_str(), 0644); },
       L"other users have access"},
      {"key of the wrong size", [](const fs::path& keys) { fs::resize_file(keys / "user.key", 31); },
       L"damaged"},
      {"key is a link",
       [](const fs::path& keys) {
         fs::rename(keys / "user.key", keys / "real.key");
         fs::create_symlink(keys / "real.key", keys / "user.key");
       },
       L"symbolic link"},
      {"key is gone", [](const fs::path& keys) { fs::remove(keys / "user.key"); }, L"missing or was replaced"},
  };
  for (const KeyProblemCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts with no key and no stored password, so storing makes a new user.key and the
    // damage of the previous case is gone. The output is cleared after the damage, which leaves
    // just the messages of the load.
    fs::remove_all(dir_ / "keys");
    WriteIni("[RequestPolicy]\nAuthUserName=alice\n");
    ASSERT_TRUE(StoreAuthPassword(IniPath(), "secret"));
    c.spoil(dir_ / "keys");
    win32::DebugOutput::Clear();
    EXPECT_TRUE(LoadAppSettings(IniPath(), CommandLine(L"korvel")).request_policy.auth_password.empty());
    EXPECT_TRUE(DebugOutputMentions(L"protected password cannot be used"));
    EXPECT_TRUE(DebugOutputMentions(c.cause));
  }
}

// A settings file that is there but cannot be used is named with its cause.
TEST_F(SettingsTest, AnUnusableSettingsFileIsReported) {
  // Opening a named pipe for reading normally waits for a writer, and there is none here, so the
  // load must notice the file type instead of blocking. Switches still apply when the file is
  // ignored.
  ASSERT_EQ(::mkfifo((dir_ / "Korvel.ini").c_str(), 0600), 0);
  const AppSettings settings = LoadAppSettings(IniPath(), CommandLine(L"korvel --start-host=portal.example"));
  EXPECT_EQ(settings.start_host, L"portal.example");
  EXPECT_TRUE(DebugOutputMentions(L"named pipe"));
  EXPECT_TRUE(DebugOutputMentions(L"the settings file " + (dir_ / "Korvel.ini").wstring() + L" is ignored"));

  fs::remove(dir_ / "Korvel.ini");
  win32::DebugOutput::Clear();
  LoadAppSettings(IniPath(), CommandLine(L"korvel"));
  EXPECT_TRUE(win32::DebugOutput::Lines().empty()) << "a missing file is normal";
}

// A password that would not read back is not reported as stored, and the
// value that was there stays.
TEST_F(SettingsTest, StoringKeepsThePreviousValueWhenItFails) {
  WriteIni("[RequestPolicy]\nAuthUserName=alice\n");
  ASSERT_TRUE(StoreAuthPassword(IniPath(), "first"));
  const std::string before = IniText();
  ::chmod((dir_ / "Korvel.ini").c_str(), 0444);
  std::wstring problem;
  EXPECT_FALSE(StoreAuthPassword(IniPath(), "second", &problem));
  EXPECT_NE(problem.find(L"read-only"), std::wstring::npos);
  EXPECT_EQ(IniText(), before);
  // Comparing the file is not enough: the key must also still be the one that protected the first
  // password, or it would no longer decrypt.
  EXPECT_EQ(LoadAppSettings(IniPath(), CommandLine(L"korvel")).request_policy.auth_password, "first");
}

struct InputCase {
  const char* label;
  std::string input;
  int exit_code;
  const char* message;
  std::string stored;  // the password that reads back afterwards
};

// Reads the input from a pipe, as "korvel --set-auth-password < file" does.
int SetFromPipe(const std::string& input, const std::wstring& ini, std::ostream& messages) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  std::thread writer([&] {
    const ssize_t written = ::write(fds[1], input.data(), input.size());
    static_cast<void>(written);  // a short write shows as a wrong password below
    ::close(fds[1]);
  });
  const int exit_code = SetAuthPassword(fds[0], ini, messages);
  // Joined before the read end is closed, since a write to a pipe without a reader raises SIGPIPE.
  writer.join();
  ::close(fds[0]);
  return exit_code;
}

TEST_F(SettingsTest, SetAuthPasswordTakesExactlyOneLine) {
  // A single line break, of either kind, ends the password and is not part of it. Anything after
  // it is refused, even an empty second line, so a mistaken input is not cut to its first line.
  const InputCase cases[] = {
      {"one line", "s3cret\n", 0, "reads back", "s3cret"},
      {"without a line break", "s3cret", 0, "reads back", "s3cret"},
      {"Windows line break", "s3cret\r\n", 0, "reads back", "s3cret"},
      {"two lines", "s3cret\nsecond\n", 1, "more than one line", ""},
      {"an empty line after it", "s3cret\n\n", 1, "more than one line", ""},
      {"nothing", "", 1, "no password", ""},
      {"far too long", std::string(70000, 'x'), 1, "longer", ""},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove(dir_ / "Korvel.ini");
    std::ostringstream messages;
    EXPECT_EQ(SetFromPipe(c.input, IniPath(), messages), c.exit_code);
    EXPECT_NE(messages.str().find(c.message), std::string::npos) << messages.str();
    EXPECT_EQ(LoadAppSettings(IniPath(), CommandLine(L"korvel")).request_policy.auth_password, c.stored);
    if (c.exit_code != 0) {
      EXPECT_FALSE(fs::exists(dir_ / "Korvel.ini"));
    }
  }
}

// At a terminal the password is not echoed, and the terminal's settings come
// back afterwards, also when storing fails.
TEST_F(SettingsTest, SetAuthPasswordAtATerminalDoesNotEcho) {
  for (const bool store_fails : {false, true}) {
    SCOPED_TRACE(store_fails ? "storing fails" : "stored");
    fs::remove(dir_ / "Korvel.ini");
    // The link points at a file that does not exist; storing must refuse the link itself and name
    // it as the cause.
    if (store_fails) fs::create_symlink(dir_ / "elsewhere.ini", dir_ / "Korvel.ini");
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(slave, &before), 0);
    // Echo has to be on at the start, otherwise finding it off later would prove nothing.
    ASSERT_NE(before.c_lflag & ECHO, 0u);

    std::ostringstream messages;
    int exit_code = -1;
    // Runs beside the test because it blocks until a line is typed. exit_code and messages are
    // written by that thread and are read only after join.
    std::thread command([&] { exit_code = SetAuthPassword(slave, IniPath(), messages); });
    // Typed only once echo is off, as a user types after the prompt.
    termios now{};
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ASSERT_EQ(::tcgetattr(slave, &now), 0);
    } while ((now.c_lflag & ECHO) != 0);
    const std::string typed = "typed-secret\n";
    ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    command.join();

    ASSERT_EQ(::tcgetattr(slave, &now), 0);
    EXPECT_EQ(now.c_lflag, before.c_lflag) << "the terminal's settings were not restored";
    char echoed[256] = {};
    // With nothing echoed, a read from the master would wait, so it is made non-blocking; a failed
    // read then counts as empty text.
    const int flags = ::fcntl(master, F_GETFL);
    ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
    const ssize_t n = ::read(master, echoed, sizeof echoed - 1);
    EXPECT_EQ(std::string(echoed, n > 0 ? static_cast<std::size_t>(n) : 0u).find("typed-secret"), std::string::npos);
    EXPECT_NE(messages.str().find("Password"), std::string::npos);
    EXPECT_EQ(exit_code, store_fails ? 1 : 0) << messages.str();
    if (!store_fails) {
      EXPECT_EQ(LoadAppSettings(IniPath(), CommandLine(L"korvel")).request_policy.auth_password, "typed-secret");
    } else {
      EXPECT_NE(messages.str().find("symbolic link"), std::string::npos) << messages.str();
    }
    ::close(master);
    ::close(slave);
  }
}

}  // namespace
}  // namespace client
