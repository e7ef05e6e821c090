// Where the start host and the request policies come from, and the protected
// password.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/settings.h"
#include "win32/debug_output.h"
#include "win32/paths.h"

namespace client {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "korvel-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ::setenv("KORVEL_KEY_DIR", (dir_ / "keys").c_str(), 1);
    win32::DebugOutput::Clear();
  }
  void TearDown() override {
    ::unsetenv("KORVEL_KEY_DIR");
    fs::remove_all(dir_);
  }

  std::wstring IniPath() const { return win32::ToWindowsPath((dir_ / "Korvel.ini").string()); }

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

  const AppSettings overridden = LoadAppSettings(
      IniPath(), CommandLine(L"korvel --start-host=other.example:8443 --auth-user-name=bob "
                             L"--auth-test-host= --trusted-cert-url-prefix=https://x.example/"));
  EXPECT_EQ(overridden.start_host, L"other.example:8443");
  EXPECT_EQ(overridden.request_policy.auth_user_name, "bob");
  EXPECT_EQ(overridden.request_policy.auth_test_host, "");
  EXPECT_EQ(overridden.request_policy.trusted_cert_url_prefix, "https://x.example/");
}

TEST_F(SettingsTest, AHostThatIsNotAHostNameFallsBackWithAMessage) {
  const wchar_t* const bad_hosts[] = {L"evil.example/phish", L"user@evil.example", L"a b",
                                      L"host:99999",         L"host:",             L".leading",
                                      L"evil.example?x=",    L"host:12a"};
  for (const wchar_t* host : bad_hosts) {
    win32::DebugOutput::Clear();
    const AppSettings settings =
        LoadAppSettings(IniPath(), CommandLine(std::wstring(L"korvel \"--start-host=") + host + L"\""));
    EXPECT_EQ(settings.start_host, kDefaultStartHost) << CefString(host).ToString();
    EXPECT_TRUE(DebugOutputMentions(L"start host")) << CefString(host).ToString();
  }
  EXPECT_TRUE(IsValidHost(L"localhost"));
  EXPECT_TRUE(IsValidHost(L"a-b.example.com:443"));
}

TEST_F(SettingsTest, ThePasswordIsStoredOnlyProtectedAndReadBack) {
  WriteIni("[RequestPolicy]\nAuthUserName=alice\n");
  ASSERT_TRUE(StoreAuthPassword(IniPath(), "s3cr\xC3\xA9t pass"));

  std::ifstream file(dir_ / "Korvel.ini");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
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

}  // namespace
}  // namespace client
