// Drive paths over POSIX, the module's file name, directories and attributes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"
#include "win32/paths.h"

namespace {

struct PathCase {
  std::wstring windows;
  // nullopt means the Windows path has no POSIX counterpart, as for another drive, a network share
  // or an empty path.
  std::optional<std::string> posix;
};

class ToPosixPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(ToPosixPathTest, Maps) { EXPECT_EQ(win32::ToPosixPath(GetParam().windows), GetParam().posix); }

INSTANTIATE_TEST_SUITE_P(
    Paths, ToPosixPathTest,
    ::testing::Values(PathCase{L"Z:\\opt\\korvel\\Cache", "/opt/korvel/Cache"}, PathCase{L"z:/a/b", "/a/b"},
                      PathCase{L"Z:", "/"}, PathCase{L"Z:\\", "/"}, PathCase{L"\\tmp\\x", "/tmp/x"},
                      PathCase{L"/already/posix", "/already/posix"}, PathCase{L"Cache", "Cache"},
                      PathCase{L"Html\\NewTab.htm", "Html/NewTab.htm"}, PathCase{L"\\\\?\\Z:\\long", "/long"},
                      PathCase{L"C:\\Windows", std::nullopt}, PathCase{L"\\\\server\\share", std::nullopt},
                      PathCase{L"", std::nullopt}, PathCase{L"Z:\\数据\\文件", "/数据/文件"}));

TEST(ToWindowsPathTest, MapsBack) {
  EXPECT_EQ(win32::ToWindowsPath("/opt/korvel/korvel"), L"Z:\\opt\\korvel\\korvel");
  // The root keeps its backslash, because a bare "Z:" in Windows means the current directory of
  // that drive.
  EXPECT_EQ(win32::ToWindowsPath("/"), L"Z:\\");
  EXPECT_EQ(win32::ToWindowsPath("rel/dir"), L"rel\\dir");
  EXPECT_EQ(*win32::ToPosixPath(win32::ToWindowsPath("/a b/ü")), "/a b/ü");
}

// POSIX names Windows could not spell keep every byte through a round trip.
TEST(ToWindowsPathTest, CarriesBackslashesAndBytesThatAreNotUtf8) {
  // A byte that can't be shown is carried as U+F000 plus its value: 0xFF becomes U+F0FF and a
  // backslash, 0x5C, becomes U+F05C. A real U+F05C in a name would then read back as a backslash,
  // so its UTF-8 bytes EF 81 9C are carried one by one as U+F0EF U+F081 U+F09C. Valid UTF-8 after
  // a broken sequence is decoded normally.
  struct Case {
    std::string posix;
    std::wstring windows;
  } const cases[] = {
      {"/opt/a\\b/korvel", L"Z:\\opt\\a\uF05Cb\\korvel"},
      {"/opt/\xFF\xFE/x", L"Z:\\opt\\\uF0FF\uF0FE\\x"},
      {"/opt/caf\xE9/x", L"Z:\\opt\\caf\uF0E9\\x"},             // Latin-1, not UTF-8.
      {"/opt/\xE6\x96/\xE6\x96\xB0", L"Z:\\opt\\\uF0E6\uF096\\新"},  // Truncated, then whole.
      // Names that hold the carrier characters themselves: each UTF-8 byte is carried.
      {"/opt/\uF05C/x", L"Z:\\opt\\\uF0EF\uF081\uF09C\\x"},
      {"/opt/a\uF080\uF0FFb", L"Z:\\opt\\a\uF0EF\uF082\uF080\uF0EF\uF083\uF0BFb"},
      {"/opt/\uF07F\uF100", L"Z:\\opt\\\uF07F\uF100"},  // Just outside the range: kept as they are.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.posix);
    EXPECT_EQ(win32::ToWindowsPath(c.posix), c.windows);
    EXPECT_EQ(win32::ToPosixPath(c.windows), c.posix);
  }
}

// Messages name files as a user of this machine knows them; only the drive
// paths in them change.
TEST(PathsAsUserKnowsThemTest, WritesDrivePathsInATextAsPosixPaths) {
  // Spaces don't end a path, but a quote or a line break does, so the backslash on the next line
  // stays. The Z in "XYZ:" follows another letter and doesn't count as a drive, and "Z:" without a
  // separator is left alone. Since the result is for display, a carried backslash becomes a real
  // one, and a carried byte that isn't UTF-8 becomes U+FFFD.
  struct Case {
    const wchar_t* text;
    const wchar_t* shown;
  } const cases[] = {
      {L"the settings file Z:\\home\\a b\\Korvel.ini is ignored: (error 5)",
       L"the settings file /home/a b/Korvel.ini is ignored: (error 5)"},
      {L"File \"z:\\tmp\\x.bin\" and \"Z:\\tmp\\y\\\" saved", L"File \"/tmp/x.bin\" and \"/tmp/y/\" saved"},
      {L"Z:\\", L"/"},
      {L"Z:\\opt\\a\uF05Cb\\caf\uF0E9\nnext line \\ stays", L"/opt/a\\b/caf\uFFFD\nnext line \\ stays"},
      {L"C:\\Windows\\x and XYZ:\\y and a\\b", L"C:\\Windows\\x and XYZ:\\y and a\\b"},
      {L"Z: drive, no path", L"Z: drive, no path"},
      {L"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win32::PathsAsUserKnowsThem(c.text), c.shown);
  }
  // For a name that is valid UTF-8, mapping to drive Z and back for display must equal plain
  // decoding.
  const std::string posix = "/home/user/数据/Korvel.ini";
  EXPECT_EQ(win32::PathsAsUserKnowsThem(win32::ToWindowsPath(posix)), win32::Utf8ToWide(posix));
}

// On Linux this link points at the running executable, which gives an expected value independent
// of the function under test.
std::wstring ExpectedModulePath() {
  return win32::ToWindowsPath(std::filesystem::read_symlink("/proc/self/exe").string());
}

TEST(ModuleFileNameTest, AnswersTheExecutableOnDriveZ) {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  const std::wstring expected = ExpectedModulePath();
  // The path must leave room for a terminator within MAX_PATH; otherwise the call would truncate
  // and the checks below would test something else.
  ASSERT_LT(expected.size(), static_cast<std::size_t>(MAX_PATH));
  EXPECT_EQ(length, expected.size());
  EXPECT_EQ(std::wstring(buffer), expected);
  // The explicit handle of the main module must answer the same as null.
  EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), buffer, MAX_PATH), length);
}

TEST(ModuleFileNameTest, TruncatesLikeWindows) {
  const std::wstring expected = ExpectedModulePath();
  // The last size is the boundary: the path's characters fit but the terminator doesn't, so it
  // still counts as truncated. With size 5 the call writes four characters and a terminator yet
  // returns 5; with size 1 only the terminator fits.
  for (DWORD size : {DWORD{1}, DWORD{5}, static_cast<DWORD>(expected.size())}) {
    // One element more than the size passed in, filled with a marker that shows any write past the
    // end.
    std::vector<wchar_t> buffer(size + 1, L'#');
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer.data(), size), size);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::wstring(buffer.data()), expected.substr(0, size - 1));
    EXPECT_EQ(buffer[size], L'#');  // Nothing written past the buffer.
  }
  EXPECT_EQ(GetModuleFileNameW(nullptr, nullptr, 10), 0u);
  EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(0x1234), nullptr, 10), 0u);
}

TEST(ModuleHandleTest, MainModuleIsFixedAndNonNull) {
  EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
  EXPECT_EQ(GetModuleHandleW(nullptr), GetModuleHandleW(nullptr));
  EXPECT_EQ(GetModuleHandleW(L"no-such-module.dll"), nullptr);
}

class DirectoryTest : public ::testing::Test {
 protected:
  korvel::testing::TempDir dir_{"korvel-win32"};
  // Initialised from dir_, so it must stay declared after it.
  std::string root_ = dir_.path().string();
};

TEST_F(DirectoryTest, CreatesThroughDriveZAndReportsExisting) {
  const std::wstring path = win32::ToWindowsPath(root_ + "/Cache");
  EXPECT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(root_ + "/Cache"));
  EXPECT_FALSE(CreateDirectoryW(path.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Only the directory bit is compared, leaving other attributes free to vary.
  EXPECT_EQ(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
}

struct BadDirectory {
  const wchar_t* path;
  DWORD error;
};

TEST_F(DirectoryTest, FailsWithTheWindowsError) {
  // Kept in a variable because the table stores only its c_str pointer, which must stay valid
  // through the loop. The parent "no" doesn't exist, hence a path error and not a file error.
  const std::wstring missing_parent = win32::ToWindowsPath(root_ + "/no/such");
  const BadDirectory cases[] = {{L"C:\\Program Files\\x", ERROR_PATH_NOT_FOUND},
                                {missing_parent.c_str(), ERROR_PATH_NOT_FOUND},
                                {L"", ERROR_PATH_NOT_FOUND},
                                {nullptr, ERROR_PATH_NOT_FOUND}};
  for (const auto& c : cases) {
    EXPECT_FALSE(CreateDirectoryW(c.path, nullptr));
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(DirectoryTest, AttributesOfFilesAndMissingPaths) {
  // The temporary stream is destroyed at the end of the statement, so the file is written and
  // closed before its attributes are read.
  std::ofstream(root_ + "/file.txt") << "x";
  std::ofstream(root_ + "/.hidden") << "x";
  EXPECT_EQ(GetFileAttributesW(win32::ToWindowsPath(root_ + "/file.txt").c_str()),
            static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  // A leading dot is what marks a file as hidden here.
  EXPECT_NE(GetFileAttributesW(win32::ToWindowsPath(root_ + "/.hidden").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(GetFileAttributesW(win32::ToWindowsPath(root_ + "/none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(DirectoryTest, CurrentDirectoryRoundTrips) {
  // The current directory belongs to the whole process, so it is saved here and put back at the
  // end, before the fixture's temporary directory is destroyed.
  wchar_t saved[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, saved), 0u);
  // The system reports the current directory with symbolic links resolved, so the expected path is
  // resolved as well.
  const std::wstring target = win32::ToWindowsPath(std::filesystem::canonical(root_).string());
  ASSERT_TRUE(SetCurrentDirectoryW(target.c_str()));
  // Asking for the size counts the terminator, while the successful call below returns the length
  // without it.
  EXPECT_EQ(GetCurrentDirectoryW(0, nullptr), target.size() + 1);
  wchar_t now[MAX_PATH];
  EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, now), target.size());
  EXPECT_EQ(std::wstring(now), target);
  SetCurrentDirectoryW(saved);
}

}  // namespace
