/*
 * Checks what the profile write call does to a file, byte by byte, and what it refuses to do. Most
 * tests share one path, app.ini in a private directory, which is absent until a test puts it there
 * or a write creates it. Put and Bytes go to the file directly and so deal in raw text, while Read
 * goes through the profile read call and shows what a program would get back. Modes, links,
 * ownership and writes from several threads are covered too.
 */
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "unit/win32/utf16_bytes.h"
#include "win32/debug_output.h"
#include "win32/kernel.h"
#include "win32/profile.h"

namespace {

namespace fs = std::filesystem;

class ProfileWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.ok());
    dir_ = temp_.path();
    file_ = (dir_ / "app.ini").wstring();
    win32::DebugOutput::Clear();
  }

  void Put(const std::string& bytes) { std::ofstream(dir_ / "app.ini", std::ios::binary) << bytes; }
  // A file that can't be opened gives an empty string, just as an empty file does.
  std::string Bytes() const {
    std::ifstream in(dir_ / "app.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The marker default tells a missing key from an empty value. Values over 63 characters would be
  // cut.
  std::wstring Read(const wchar_t* app, const wchar_t* key) const {
    wchar_t buffer[64] = {};
    GetPrivateProfileStringW(app, key, L"<none>", buffer, 64, file_.c_str());
    return buffer;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    return names;
  }

  // Looks at every line since the last Clear, so a caller that wants the lines of one write must
  // clear first.
  static bool DebugOutputMentions(const std::wstring& text) {
    for (const std::wstring& line : win32::DebugOutput::Lines()) {
      if (line.find(text) != std::wstring::npos) return true;
    }
    return false;
  }

  korvel::testing::TempDir temp_{"korvel-profile"};
  fs::path dir_;
  std::wstring file_;
};

// lstat looks at a link itself and not at its target. The mask drops the file type bits, and a
// path that can't be examined gives 0.
mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

struct EditCase {
  const char* label;
  std::string before;
  const wchar_t* app;
  const wchar_t* key;    // null deletes the section
  const wchar_t* value;  // null deletes the key
  std::string after;
};

TEST_F(ProfileWriteTest, EditsOnlyTheLinesItMustAndKeepsTheRest) {
  const std::string commented = "; top\n[a]\nx=1 ; keep\n\n# mid\n[b]\ny=2\n";
  // A new file gets \r\n, while an edited one keeps the breaks it has. A replaced value covers the
  // rest of its line, so "x=1 ; keep" becomes x=9. A new section is set off by a blank line.
  // Deleting [a] removes everything up to the next header, "# mid" included, but not the "; top"
  // before it.
  const EditCase cases[] = {
      {"new file", "", L"s", L"k", L"v", "[s]\r\nk=v\r\n"},
      {"replaces a value, keeping the key's spelling", commented, L"A", L"X", L"9",
       "; top\n[a]\nx=9\n\n# mid\n[b]\ny=2\n"},
      {"new key after the section's last key", commented, L"a", L"z", L"3",
       "; top\n[a]\nx=1 ; keep\nz=3\n\n# mid\n[b]\ny=2\n"},
      {"new key in a last line without break", "[a]\r\nx=1", L"a", L"y", L"2", "[a]\r\nx=1\r\ny=2\r\n"},
      {"new key in a section without keys", "[a]\n[b]\ny=2\n", L"a", L"k", L"v", "[a]\nk=v\n[b]\ny=2\n"},
      {"new section at the end", commented, L"c", L"k", L"v", commented + "\n[c]\nk=v\n"},
      {"new section after a file without break", "[a]\nx=1", L"c", L"k", L"v", "[a]\nx=1\n\n[c]\nk=v\n"},
      {"value written as given", "", L"s", L"k", L" \"q\" ", "[s]\r\nk= \"q\" \r\n"},
      {"deletes a key wherever it repeats", "[a]\nx=1\ny=2\n[A]\nX=3\n", L"a", L"x", nullptr, "[a]\ny=2\n[A]\n"},
      {"deletes a section with its comments", commented, L"A", nullptr, nullptr, "; top\n[b]\ny=2\n"},
      {"deletes every copy of a section", "[a]\nx=1\n[b]\n[a]\ny=2\n", L"a", nullptr, nullptr, "[b]\n"},
      {"keeps a UTF-8 mark", "\xEF\xBB\xBF[a]\nx=1\n", L"a", L"x", L"\u00E9", "\xEF\xBB\xBF[a]\nx=\xC3\xA9\n"},
      {"keeps lines it cannot parse byte for byte", "junk\xFF\xC0\n[a\n[a]\nx=1\n", L"a", L"x", L"2",
       "junk\xFF\xC0\n[a\n[a]\nx=2\n"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::error_code ignored;
    fs::remove(dir_ / "app.ini", ignored);
    // An empty `before` means no file at all, so the write has to create it.
    if (!c.before.empty()) Put(c.before);
    EXPECT_TRUE(WritePrivateProfileStringW(c.app, c.key, c.value, file_.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Bytes(), c.after);
  }
}

TEST_F(ProfileWriteTest, WhatIsWrittenReadsBack) {
  // Characters that mean something elsewhere in a file must survive here: reading splits at the
  // first '=', and the rest is plain value.
  const wchar_t* value = L"\u4E2D\u6587 \U0001F511 = ; # [x]";
  ASSERT_TRUE(WritePrivateProfileStringW(L"\u8BBE\u7F6E", L"Schl\u00FCssel", value, file_.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L"other", L"n", L"1", file_.c_str()));
  // Adds to the first section once another follows it, so the key has to go into the middle of the
  // file.
  ASSERT_TRUE(WritePrivateProfileStringW(L"\u8BBE\u7F6E", L"second", L"2", file_.c_str()));
  EXPECT_EQ(Read(L"\u8BBE\u7F6E", L"SCHL\u00DCSSEL"), value);
  EXPECT_EQ(Read(L"\u8BBE\u7F6E", L"second"), L"2");
  EXPECT_EQ(Read(L"other", L"n"), L"1");

  ASSERT_TRUE(WritePrivateProfileStringW(L"other", L"n", nullptr, file_.c_str()));
  EXPECT_EQ(Read(L"other", L"n"), L"<none>");
  ASSERT_TRUE(WritePrivateProfileStringW(L"\u8BBE\u7F6E", nullptr, nullptr, file_.c_str()));
  EXPECT_EQ(Read(L"\u8BBE\u7F6E", L"second"), L"<none>");
}

TEST_F(ProfileWriteTest, Utf16FilesKeepTheirEncodingAndMark) {
  for (const bool big_endian : {false, true}) {
    SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
    Put(Utf16(u"[a]\r\nx=\u00E9\r\n", big_endian));
    // U+1F511 is one wchar_t here but takes two UTF-16 units, so surrogate pairs are tested in
    // both byte orders.
    ASSERT_TRUE(WritePrivateProfileStringW(L"a", L"y", L"\U0001F511", file_.c_str()));
    EXPECT_EQ(Bytes(), Utf16(u"[a]\r\nx=\u00E9\r\ny=\U0001F511\r\n", big_endian));
    EXPECT_EQ(Read(L"a", L"x"), L"\u00E9");
    EXPECT_EQ(Read(L"a", L"y"), L"\U0001F511");
  }
}

TEST_F(ProfileWriteTest, DeletingWhatIsMissingSucceedsWithoutCreatingTheFile) {
  EXPECT_TRUE(WritePrivateProfileStringW(L"a", L"x", nullptr, file_.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringW(L"a", nullptr, nullptr, file_.c_str()));
  EXPECT_FALSE(fs::exists(dir_ / "app.ini"));
}

struct RefusedCase {
  const char* label;
  const wchar_t* app;
  const wchar_t* key;
  const wchar_t* value;
  bool null_file;
};

TEST_F(ProfileWriteTest, RefusesWhatWouldNotReadBack) {
  const std::string before = "[a]\nx=1\n";
  // Written as given, several of these would come back as something else: key k=j would read as k
  // with the value j=v, ;k and #k would be comments, and the break in the last value would start a
  // section. A key of blanks is trimmed to nothing.
  const RefusedCase cases[] = {
      {"no section", nullptr, L"k", L"v", false}, {"no file", L"a", L"k", L"v", true},
      {"']' in a section", L"a]b", L"k", L"v", false}, {"line break in a section", L"a\nb", L"k", L"v", false},
      {"'=' in a key", L"a", L"k=j", L"v", false},     {"empty key", L"a", L"  ", L"v", false},
      {"comment-like key", L"a", L";k", L"v", false},  {"hash key", L"a", L"#k", L"v", false},
      {"section-like key", L"a", L"[k", L"v", false},  {"line break in a key", L"a", L"k\r", L"v", false},
      {"line break in a value", L"a", L"k", L"v\n[evil]", false},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.label);
    Put(before);
    EXPECT_FALSE(WritePrivateProfileStringW(c.app, c.key, c.value, c.null_file ? nullptr : file_.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(Bytes(), before);
  }
}

TEST_F(ProfileWriteTest, MissingDirectoryFails) {
  const std::wstring file = (dir_ / "absent" / "app.ini").wstring();
  EXPECT_FALSE(WritePrivateProfileStringW(L"a", L"k", L"v", file.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(WritePrivateProfileStringW(L"a", L"k", L"v", L"Q:\\app.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(ProfileWriteTest, ReplacesAtomicallyKeepingTheMode) {
  Put("[a]\nx=1\n");
  ::chmod((dir_ / "app.ini").c_str(), 0640);
  ASSERT_TRUE(WritePrivateProfileStringW(L"a", L"x", L"2", file_.c_str()));
  EXPECT_EQ(Bytes(), "[a]\nx=2\n");
  // 0640 differs from the 0600 that a new file gets, so a replacement that did not take over the
  // old mode would show.
  EXPECT_EQ(ModeOf(dir_ / "app.ini"), 0640u);
  EXPECT_EQ(Entries().size(), 1u) << "a temporary file was left behind";
}

TEST_F(ProfileWriteTest, NewFilesArePrivateWhateverTheUmask) {
  // With mask 077 a creation mode of 0666 would also end as 0600. Masks 000 and 022 would leave
  // 0666 and 0644, so they tell the difference.
  for (const mode_t mask : {000u, 022u, 077u}) {
    SCOPED_TRACE(mask);
    fs::remove(dir_ / "app.ini");
    // The umask belongs to the whole process. It is restored before the assertion, which could
    // otherwise leave the test with the mask still changed.
    const mode_t previous = ::umask(mask);
    const BOOL written = WritePrivateProfileStringW(L"a", L"x", L"1", file_.c_str());
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(ModeOf(dir_ / "app.ini"), 0600u);
  }
}

struct RefusedFileCase {
  const char* label;
  std::function<void(const fs::path& dir)> prepare;  // leaves "app.ini" for the write
  DWORD error;
  const wchar_t* cause;  // in the debug output line
};

// Whatever "app.ini" is, a refused write changes nothing on disk.
TEST_F(ProfileWriteTest, RefusesLinksAndReadOnlyFiles) {
  // Replacing a file by rename needs no write permission on the file itself, and root may write to
  // a 0444 file, so the read-only case holds only if the mode itself is looked at.
  const RefusedFileCase cases[] = {
      {"a link to a file of ours",
       [](const fs::path& dir) {
         std::ofstream(dir / "target.ini") << "[a]\nx=1\n";
         fs::create_symlink(dir / "target.ini", dir / "app.ini");
       },
       ERROR_STOPPED_ON_SYMLINK, L"symbolic link"},
      {"a dangling link",
       [](const fs::path& dir) { fs::create_symlink(dir / "target.ini", dir / "app.ini"); },
       ERROR_STOPPED_ON_SYMLINK, L"symbolic link"},
      {"a read-only file",
       [](const fs::path& dir) {
         std::ofstream(dir / "app.ini") << "[a]\nx=1\n";
         ::chmod((dir / "app.ini").c_str(), 0444);
       },
       ERROR_ACCESS_DENIED, L"read-only"},
  };
  for (const RefusedFileCase& c : cases) {
    SCOPED_TRACE(c.label);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    c.prepare(dir_);
    const bool was_link = fs::is_symlink(dir_ / "app.ini");
    const std::string target_before = fs::exists(dir_ / "target.ini") ? "[a]\nx=1\n" : "";
    // app.ini has the same path in every case, so lines left by the previous one could satisfy the
    // checks below.
    win32::DebugOutput::Clear();

    EXPECT_FALSE(WritePrivateProfileStringW(L"a", L"x", L"2", file_.c_str()));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_TRUE(DebugOutputMentions(c.cause));
    EXPECT_TRUE(DebugOutputMentions(file_));
    EXPECT_EQ(fs::is_symlink(dir_ / "app.ini"), was_link);
    if (was_link) {
      EXPECT_EQ(fs::exists(dir_ / "target.ini"), !target_before.empty());
      if (!target_before.empty()) {
        // Bytes follows the link, so this compares the target's text.
        EXPECT_EQ(Bytes(), target_before);
      }
    } else {
      EXPECT_EQ(Bytes(), "[a]\nx=1\n");
      EXPECT_EQ(ModeOf(dir_ / "app.ini"), 0444u);
    }
  }
}

TEST_F(ProfileWriteTest, AnotherUsersFileIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  Put("[a]\nx=1\n");
  ASSERT_EQ(::chown((dir_ / "app.ini").c_str(), 65534, 65534), 0);
  // Root could overwrite the file whatever its mode, so the refusal has to rest on who owns it.
  EXPECT_FALSE(WritePrivateProfileStringW(L"a", L"x", L"2", file_.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(DebugOutputMentions(L"another user"));
  EXPECT_EQ(Bytes(), "[a]\nx=1\n");
  struct stat info {};
  ASSERT_EQ(::stat((dir_ / "app.ini").c_str(), &info), 0);
  // A replacement made by this process would belong to root, so the unchanged owner shows that
  // none took the file's place.
  EXPECT_EQ(info.st_uid, 65534u);
}

TEST_F(ProfileWriteTest, WritesFromManyThreadsAreAllKept) {
  // 4 threads with 25 keys each make 100 keys in one section of one file. A write based on text
  // read before another thread's write was finished would drop that thread's key.
  constexpr int kThreads = 4;
  constexpr int kKeysEach = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int k = 0; k < kKeysEach; ++k) {
        const std::wstring key = L"k" + std::to_wstring(t) + L"_" + std::to_wstring(k);
        WritePrivateProfileStringW(L"s", key.c_str(), L"1", file_.c_str());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int k = 0; k < kKeysEach; ++k) {
      const std::wstring key = L"k" + std::to_wstring(t) + L"_" + std::to_wstring(k);
      EXPECT_EQ(GetPrivateProfileIntW(L"s", key.c_str(), 0, file_.c_str()), 1u) << "lost " << t << "_" << k;
    }
  }
}

}  // namespace
