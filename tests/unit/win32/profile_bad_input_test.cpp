/*
 * Drives the profile read calls with unusable arguments, unreadable files, files others can write,
 * huge lines and binary garbage, and checks that the caller still gets a default or the real
 * entry. The fixture gives a test its own directory and an emptied debug output. For a file that
 * is refused, the test also looks up the debug lines that name it. Those lines pile up during a
 * test, so the order of cases and distinct file names matter.
 */
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "win32/debug_output.h"
#include "win32/kernel.h"
#include "win32/profile.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class ProfileBadInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.ok());
    dir_ = temp_.path();
    // The lines are reached through static calls and outlive one test, so an earlier test's lines
    // could otherwise be counted.
    win32::DebugOutput::Clear();
  }
  // The stream is a temporary that closes at the end of its statement, so the bytes are written
  // out before the path is returned. Taking a std::string keeps NUL bytes.
  std::wstring Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return (dir_ / name).wstring();
  }

  // The debug output lines that name `file`.
  static std::vector<std::wstring> LinesAbout(const std::wstring& file) {
    std::vector<std::wstring> found;
    for (const std::wstring& line : win32::DebugOutput::Lines()) {
      // An empty name is found at position 0 of every line, so without the guard the "empty name"
      // case would match unrelated lines.
      if (!file.empty() && line.find(file) != std::wstring::npos) found.push_back(line);
    }
    return found;
  }

  korvel::testing::TempDir temp_{"korvel-profile"};
  fs::path dir_;
};

TEST_F(ProfileBadInputTest, UnusableArgumentsFailWithoutTouchingTheBuffer) {
  const std::wstring file = Write("ok.ini", "[s]\nk=v\n");
  wchar_t buffer[8] = {L'#', L'#', L'#', L'#', L'#', L'#', L'#', L'#'};

  EXPECT_EQ(GetPrivateProfileStringW(L"s", L"k", L"d", buffer, 0, file.c_str()), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(buffer[0], L'#');
  EXPECT_EQ(GetPrivateProfileStringW(L"s", L"k", L"d", nullptr, 8, file.c_str()), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // A null file is treated unlike a bad buffer: there is room to answer, so the default is copied
  // (4 characters plus the NUL) while the error is still set.
  EXPECT_EQ(GetPrivateProfileStringW(L"s", L"k", L"dflt", buffer, 8, nullptr), 4u);
  EXPECT_STREQ(buffer, L"dflt");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  EXPECT_EQ(GetPrivateProfileIntW(L"s", nullptr, 5, file.c_str()), 5u);
  EXPECT_EQ(GetPrivateProfileIntW(nullptr, L"k", 6, file.c_str()), 6u);
  EXPECT_EQ(GetPrivateProfileIntW(L"s", L"k", 7, nullptr), 7u);
}

struct UnreadableCase {
  const char* label;
  std::wstring name;
  DWORD error;
  const wchar_t* cause;  // in the one debug output line naming the file; null: no line
};

TEST_F(ProfileBadInputTest, UnreadableFilesGiveTheDefault) {
  fs::create_directory(dir_ / "folder.ini");
  // Opening a pipe for reading normally waits for a writer, so a reader that simply opened this
  // one would hang the test.
  ASSERT_EQ(::mkfifo((dir_ / "pipe.ini").c_str(), 0600), 0);
  // Sparse, so the test costs no disk space.
  const fs::path big = dir_ / "big.ini";
  std::ofstream(big) << "[s]\nk=v\n";
  // 17u << 20 is 17,825,792 bytes, 1 MiB above the 16 MiB that the expected line names.
  fs::resize_file(big, 17u << 20);
  fs::create_symlink(dir_ / "absent.ini", dir_ / "dangling.ini");
  fs::create_symlink(dir_ / "loop-b.ini", dir_ / "loop-a.ini");
  fs::create_symlink(dir_ / "loop-a.ini", dir_ / "loop-b.ini");
  Write("plain", "a file, not a folder");
  // Must outlive the table below, which keeps only the pointer from c_str().
  const std::wstring dangling_cause =
      L"a symbolic link to " + (dir_ / "absent.ini").wstring() + L", which does not exist";
  // "missing file" has to come before the dangling link: that link's debug line also names
  // absent.ini and would make the check for no lines fail.
  const UnreadableCase cases[] = {
      {"missing file", (dir_ / "absent.ini").wstring(), ERROR_FILE_NOT_FOUND, nullptr},
      {"a link to a missing file", (dir_ / "dangling.ini").wstring(), ERROR_FILE_NOT_FOUND, dangling_cause.c_str()},
      {"a link loop", (dir_ / "loop-a.ini").wstring(), ERROR_CANT_RESOLVE_FILENAME, L"a link loop"},
      {"a file where a folder should be", (dir_ / "plain" / "x.ini").wstring(), ERROR_DIRECTORY,
       L"a part of its path is not a folder"},
      {"a directory", (dir_ / "folder.ini").wstring(), ERROR_ACCESS_DENIED, L"a folder"},
      {"a named pipe", (dir_ / "pipe.ini").wstring(), ERROR_ACCESS_DENIED, L"named pipe"},
      {"beyond the size limit", big.wstring(), ERROR_FILE_TOO_LARGE, L"more than the 16 MiB"},
      {"no such drive", L"Q:\\x.ini", ERROR_PATH_NOT_FOUND, nullptr},
      {"empty name", L"", ERROR_PATH_NOT_FOUND, nullptr},
  };
  for (const UnreadableCase& c : cases) {
    SCOPED_TRACE(c.label);
    wchar_t buffer[8] = {};
    EXPECT_EQ(GetPrivateProfileStringW(L"s", L"k", L"d", buffer, 8, c.name.c_str()), 1u);
    EXPECT_STREQ(buffer, L"d");
    EXPECT_EQ(GetLastError(), c.error);
    wchar_t list[8];
    std::fill(std::begin(list), std::end(list), L'#');
    // With both names null the call lists sections and ignores the default, so a failed read
    // leaves an empty list: two NULs and a return of 0.
    EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, L"d", list, 8, c.name.c_str()), 0u);
    EXPECT_EQ(list[0], L'\0');
    EXPECT_EQ(list[1], L'\0');
    // Said once, however often the file is asked for.
    const std::vector<std::wstring> lines = LinesAbout(c.name);
    // The file has been asked for twice by now, so a count of 1 shows that the second request
    // added no line.
    if (c.cause == nullptr) {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].find(c.cause), std::wstring::npos) << std::string(lines[0].begin(), lines[0].end());
    }
  }
}

// Whoever can change the file decides what the program trusts: a file others
// can write is not used, whoever owns it, and the line says its mode. A file
// only its owner can write is used, whoever owns it.
TEST_F(ProfileBadInputTest, FilesOthersCanChangeAreNotUsedWhoeverOwnsThem) {
  const bool as_root = ::geteuid() == 0;
  struct Case {
    const char* label;
    uid_t owner;
    mode_t mode;
    const wchar_t* mode_text;  // nullptr: the file is used
  };
  // A mode is refused when it has a write bit in 0022: 0664 gives 0020 and 0646 gives 0002, while
  // 0644 gives 0. The owner's own bits don't count, hence 0446 is refused too.
  const Case cases[] = {
      {"ours, private", ::geteuid(), 0600, nullptr},
      {"ours, readable by all", ::geteuid(), 0644, nullptr},
      {"ours, writable by the group", ::geteuid(), 0664, L"0664"},
      {"ours, writable by all", ::geteuid(), 0666, L"0666"},
      {"ours, writable by all but not by us", ::geteuid(), 0446, L"0446"},
      {"root's, writable by all", 0, 0646, L"0646"},
      {"another user's, readable by all", 65534, 0644, nullptr},
      {"another user's, writable by the group", 65534, 0664, L"0664"},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.owner != ::geteuid() && !as_root) continue;  // giving a file away needs root
    // A fresh name for each case keeps LinesAbout from counting a line of an earlier case.
    const std::wstring file = Write("shared" + std::to_string(round++) + ".ini", "[s]\nk=v\n");
    const std::string path(file.begin(), file.end());
    ASSERT_EQ(::chown(path.c_str(), c.owner, 0), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    wchar_t buffer[8] = {};
    GetPrivateProfileStringW(L"s", L"k", L"d", buffer, 8, file.c_str());
    EXPECT_STREQ(buffer, c.mode_text == nullptr ? L"v" : L"d");
    const std::vector<std::wstring> lines = LinesAbout(file);
    if (c.mode_text == nullptr) {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].find(c.mode_text), std::wstring::npos) << std::string(lines[0].begin(), lines[0].end());
      EXPECT_NE(lines[0].find(L"chmod go-w"), std::wstring::npos);
    }
  }
}

TEST_F(ProfileBadInputTest, HugeLinesAreReadWholeOrCut) {
  const std::string long_value(1 << 20, 'v');
  const std::wstring file = Write("long.ini", "[s]\nk=" + long_value + "\nafter=1\n[" + long_value + "]\nx=2\n");
  std::wstring buffer(long_value.size() + 1, L'#');
  EXPECT_EQ(GetPrivateProfileStringW(L"s", L"k", L"", buffer.data(), static_cast<DWORD>(buffer.size()),
                                     file.c_str()),
            long_value.size());
  EXPECT_EQ(buffer, std::wstring(long_value.size(), L'v') + L'\0');

  wchar_t small[4];
  EXPECT_EQ(GetPrivateProfileStringW(L"s", L"k", L"", small, 4, file.c_str()), 3u);
  EXPECT_STREQ(small, L"vvv");
  // Finding the key behind the long value shows that the whole line was passed over, though the
  // caller's buffer took only 3 characters.
  EXPECT_EQ(GetPrivateProfileIntW(L"s", L"after", 0, file.c_str()), 1u);
  const std::wstring long_section(long_value.begin(), long_value.end());
  EXPECT_EQ(GetPrivateProfileIntW(long_section.c_str(), L"x", 0, file.c_str()), 2u);
}

TEST_F(ProfileBadInputTest, BinaryGarbageDoesNotHideTheRealEntries) {
  std::string garbage;
  for (int round = 0; round < 4; ++round) {
    // 37 is odd, so a round yields each of the 256 byte values once in a scattered but repeatable
    // order: 0, 37, 74 and so on, with 7 giving 259 & 0xFF = 3.
    for (int byte = 0; byte < 256; ++byte) garbage.push_back(static_cast<char>((byte * 37 + round) & 0xFF));
  }
  // Invalid UTF-8, NULs and brackets inside a section name must not split lists.
  const std::wstring file =
      Write("garbage.ini", garbage + "\n[s\xFF\x00x]\nk\xC0\xAF=1\n[good]\nk=v\n"s + garbage.substr(0, 300));
  wchar_t buffer[8] = {};
  EXPECT_EQ(GetPrivateProfileStringW(L"good", L"k", L"d", buffer, 8, file.c_str()), 1u);
  EXPECT_STREQ(buffer, L"v");

  wchar_t list[4096];
  const DWORD listed = GetPrivateProfileStringW(nullptr, nullptr, L"", list, 4096, file.c_str());
  ASSERT_GT(listed, 0u);
  ASSERT_LT(listed, 4096u);
  int names = 0;
  bool found_good = false;
  // Each name ends in a NUL and an empty name ends the list, so the step is the length plus one.
  for (const wchar_t* name = list; *name != L'\0'; name += std::wcslen(name) + 1) {
    ++names;
    found_good = found_good || std::wstring(name) == L"good";
  }
  EXPECT_TRUE(found_good);
  EXPECT_EQ(list[listed], L'\0');
  // The returned length counts the NUL after each name but not the one that closes the list.
  EXPECT_EQ(std::count(list, list + listed, L'\0'), names) << "a name was split by a NUL";
}

}  // namespace
