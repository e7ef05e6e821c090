/*
 * Checks what the profile read calls return for readable files: single values, lists of names, cut
 * results, text encodings and integers, plus changes to a file between reads and the forms a file
 * name may take. Each test writes a file into the fixture's private directory and reads it back
 * through the public calls, mostly by looping over a table of cases. Where the exact extent of a
 * write matters, the buffer is filled with '#' first, so a missing NUL or a character too many
 * shows up.
 */
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"
#include "unit/win32/utf16_bytes.h"
#include "win32/kernel.h"
#include "win32/profile.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A private directory per test; profile names are given as Windows paths.
class ProfileReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.ok());
    dir_ = temp_.path();
  }

  // Returns the Windows form of the path, so tests that pass it on also exercise the translation
  // back to a file on disk.
  std::wstring Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return WindowsPath(dir_ / name);
  }
  static std::wstring WindowsPath(const fs::path& path) { return korvel::testing::TempDir::WindowsPath(path); }

  korvel::testing::TempDir temp_{"korvel-profile"};
  fs::path dir_;
};

// General appears twice, in different case, with a second name= that must lose and a late= that
// must still be found. The literal is split before "code" because a hex escape takes in every hex
// digit that follows, and the c would be read as part of \xAF.
constexpr const char* kSettings =
    "; leading comment\n"
    "[General]\n"
    "Name = Korvel  \n"
    "quoted=\"  spaced  \"\n"
    "single='x'\n"
    "mismatched=\"abc'\n"
    "twice=\"\"x\"\"\n"
    "lone=\"\n"
    "empty=\n"
    "inner=a\"b\"c\n"
    "url=https://h/?a=b\n"
    "semi=a ; b\n"
    "; hidden=1\n"
    "#hash=2\n"
    "not a key\n"
    "\t indented\t=\t tabs \t\n"
    "[Other Section]\n"
    "name=other\n"
    "[general]\n"
    "late=yes\n"
    "name=shadowed\n"
    "[\xC3\x9Cn\xC3\xAF" "code]\n"
    "Schl\xC3\xBC" "ssel=Wert \xC3\xBC\n";

struct ValueCase {
  const char* label;
  const wchar_t* app;
  const wchar_t* key;
  const wchar_t* default_value;
  std::wstring expected;
  bool found;
};

TEST_F(ProfileReadTest, LooksUpValuesAsWindowsDoes) {
  const std::wstring file = Write("settings.ini", kSettings);
  // Quotes go only as a matching outer pair: ""x"" becomes "x", while a single " stays. Trailing
  // spaces are cut from a default but leading ones are kept, so " pad  " comes back as 4
  // characters.
  const ValueCase cases[] = {
      {"blanks around key and value", L"General", L"Name", L"d", L"Korvel", true},
      {"names ignore letter case", L"GENERAL", L"nAmE", L"d", L"Korvel", true},
      {"requested names are trimmed", L" General ", L" Name\t", L"d", L"Korvel", true},
      {"one pair of double quotes goes", L"General", L"quoted", L"d", L"  spaced  ", true},
      {"single quotes too", L"General", L"single", L"d", L"x", true},
      {"mismatched quotes stay", L"General", L"mismatched", L"d", L"\"abc'", true},
      {"only the outer pair goes", L"General", L"twice", L"d", L"\"x\"", true},
      {"a lone quote stays", L"General", L"lone", L"d", L"\"", true},
      {"empty value is not the default", L"General", L"empty", L"d", L"", true},
      {"inner quotes stay", L"General", L"inner", L"d", L"a\"b\"c", true},
      {"value may hold '='", L"General", L"url", L"d", L"https://h/?a=b", true},
      {"';' inside a value is text", L"General", L"semi", L"d", L"a ; b", true},
      {"tabs are blanks", L"General", L"indented", L"d", L"tabs", true},
      {"';' line is a comment", L"General", L"; hidden", L"d", L"d", false},
      {"'#' line is a comment", L"General", L"#hash", L"d", L"d", false},
      {"line without '=' is no key", L"General", L"not a key", L"d", L"d", false},
      {"names with blanks", L"other section", L"NAME", L"d", L"other", true},
      {"repeated section adds keys", L"General", L"late", L"d", L"yes", true},
      {"first value wins", L"general", L"name", L"d", L"Korvel", true},
      {"non-ASCII names ignore case", L"\u00FCN\u00CFCODE", L"SCHL\u00DCSSEL", L"d", L"Wert \u00FC", true},
      {"missing key gives default", L"General", L"absent", L"fallback", L"fallback", false},
      {"missing section gives default", L"Absent", L"Name", L"fallback", L"fallback", false},
      {"default loses trailing spaces", L"Absent", L"Name", L" pad  ", L" pad", false},
      {"null default is empty", L"Absent", L"Name", nullptr, L"", false},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.label);
    wchar_t buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    const DWORD copied = GetPrivateProfileStringW(c.app, c.key, c.default_value, buffer, 64, file.c_str());
    EXPECT_EQ(copied, c.expected.size());
    // Takes one character past the returned count, to check that the NUL is there and isn't
    // counted.
    EXPECT_EQ(std::wstring(buffer, copied + 1), c.expected + L'\0');
    // An earlier miss would still show here if a successful read left the last error alone.
    EXPECT_EQ(GetLastError(), c.found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
  }
}

struct ListCase {
  const char* label;
  const wchar_t* app;  // null: section names
  DWORD size;
  std::wstring expected;  // what the buffer starts with, closing NULs included
  DWORD returned;
};

TEST_F(ProfileReadTest, ListsSectionsAndKeysWithTheirNulRules) {
  const std::wstring file = Write("lists.ini", "[one]\na=1\nB=2\nA=3\n[two]\n; only a comment\n[ONE]\nc=4\n");
  // The full list one\0two\0 is 8 characters and needs a ninth for its last NUL. With size 8 it is
  // cut to size-2 = 6 characters, one\0tw, and two NULs follow. Keys merge without regard to case:
  // A repeats a and is dropped, and [ONE] adds c. The s suffix keeps the NULs inside the literals.
  const ListCase cases[] = {
      {"sections, repeated ones once", nullptr, 32, L"one\0two\0\0"s, 8},
      {"sections, exactly fitting", nullptr, 9, L"one\0two\0\0"s, 8},
      {"sections cut at size-2", nullptr, 8, L"one\0tw\0\0"s, 6},
      {"sections, room for nothing but NULs", nullptr, 2, L"\0\0"s, 0},
      {"sections, one character", nullptr, 1, L"\0"s, 0},
      {"keys of a repeated section", L"One", 32, L"a\0B\0c\0\0"s, 6},
      {"keys cut inside a name", L"one", 5, L"a\0B\0\0"s, 3},
      {"section without keys", L"two", 32, L"\0\0"s, 0},
      {"missing section", L"three", 32, L"\0\0"s, 0},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Larger than any size passed (at most 32), so buffer[c.size] can be checked without leaving
    // the array.
    wchar_t buffer[40];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    EXPECT_EQ(GetPrivateProfileStringW(c.app, nullptr, L"unused", buffer, c.size, file.c_str()), c.returned);
    EXPECT_EQ(std::wstring(buffer, c.expected.size()), c.expected);
    EXPECT_EQ(buffer[c.size], L'#') << "wrote past the buffer";
  }
}

struct TruncationCase {
  DWORD size;
  const wchar_t* app;  // "s" finds the value "abcdef"; "none" falls back to the default "xyz"
  std::wstring expected;
  DWORD error;
};

TEST_F(ProfileReadTest, CutsValuesAndDefaultsAtTheBufferSize) {
  const std::wstring file = Write("cut.ini", "[s]\nk=abcdef\n");
  // A value needs its length plus one: abcdef fits in 7 and loses its last letter in 6. Cutting
  // the default reports ERROR_MORE_DATA in place of ERROR_FILE_NOT_FOUND, as xyz does in 2. Size 1
  // holds just the NUL.
  const TruncationCase cases[] = {
      {7, L"s", L"abcdef", ERROR_SUCCESS}, {6, L"s", L"abcde", ERROR_MORE_DATA},
      {3, L"s", L"ab", ERROR_MORE_DATA},   {1, L"s", L"", ERROR_MORE_DATA},
      {4, L"none", L"xyz", ERROR_FILE_NOT_FOUND}, {2, L"none", L"x", ERROR_MORE_DATA},
  };
  for (const TruncationCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " app " << c.app);
    wchar_t buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    EXPECT_EQ(GetPrivateProfileStringW(c.app, L"k", L"xyz", buffer, c.size, file.c_str()), c.expected.size());
    EXPECT_EQ(std::wstring(buffer, c.expected.size() + 1), c.expected + L'\0');
    EXPECT_EQ(buffer[c.size], L'#') << "wrote past the buffer";
    EXPECT_EQ(GetLastError(), c.error);
  }
}

struct EncodingCase {
  const char* label;
  std::string bytes;
};

TEST_F(ProfileReadTest, ReadsUtf8WithOrWithoutMarkAndUtf16WithMark) {
  const EncodingCase cases[] = {
      {"UTF-8", "[\xE8\xAE\xBE\xE7\xBD\xAE]\nk=\xF0\x9F\x94\x91 ok\n"},
      {"UTF-8 with mark", "\xEF\xBB\xBF[\xE8\xAE\xBE\xE7\xBD\xAE]\r\nk=\xF0\x9F\x94\x91 ok\r\n"},
      {"no final line break", "[\xE8\xAE\xBE\xE7\xBD\xAE]\r\nk=\xF0\x9F\x94\x91 ok"},
      {"UTF-16LE with mark", Utf16(u"[\u8BBE\u7F6E]\r\nk=\U0001F511 ok\r\n", false)},
      {"UTF-16BE with mark", Utf16(u"[\u8BBE\u7F6E]\r\nk=\U0001F511 ok\r\n", true)},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::wstring file = Write("encoded.ini", c.bytes);
    wchar_t buffer[16] = {};
    // wchar_t holds a whole code point on this platform, so U+1F511, a surrogate pair in UTF-16,
    // counts as 1 and the value as 4.
    EXPECT_EQ(GetPrivateProfileStringW(L"\u8BBE\u7F6E", L"k", L"", buffer, 16, file.c_str()), 4u);
    EXPECT_EQ(std::wstring(buffer), L"\U0001F511 ok");
  }
}

// A file is parsed once and kept; every way it can change must still be seen,
// including a rewrite in place that keeps its size within one clock tick.
TEST_F(ProfileReadTest, SeesEveryChangeOfAKeptFile) {
  const std::wstring file = Write("kept.ini", "[s]\nk=1\n");
  auto read = [&] { return GetPrivateProfileIntW(L"s", L"k", 0, file.c_str()); };
  ASSERT_EQ(read(), 1u);
  ASSERT_EQ(read(), 1u);

  std::ofstream(dir_ / "kept.ini", std::ios::binary) << "[s]\nk=2\n";  // same size, same inode
  EXPECT_EQ(read(), 2u);
  // Renaming over the file brings a new inode with the same size and path.
  Write("other.ini", "[s]\nk=3\n");
  fs::rename(dir_ / "other.ini", dir_ / "kept.ini");
  EXPECT_EQ(read(), 3u);
  ASSERT_TRUE(WritePrivateProfileStringW(L"s", L"k", L"4", file.c_str()));
  EXPECT_EQ(read(), 4u);
  // Removal must be noticed as well, or the kept 4 would still be returned.
  fs::remove(dir_ / "kept.ini");
  EXPECT_EQ(read(), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ProfileReadTest, AcceptsWindowsPosixAndRelativeNames) {
  Write("where.ini", "[s]\nk=found\n");
  const std::string posix = (dir_ / "where.ini").string();
  std::wstring forward = WindowsPath(dir_ / "where.ini");
  // Forward slashes and a lower-case drive letter must lead to the same file.
  std::replace(forward.begin(), forward.end(), L'\\', L'/');
  forward[0] = L'z';
  // The current directory belongs to the whole process. The loop uses EXPECT checks, which don't
  // leave the function, so the restore at the end is reached even when a case fails.
  const fs::path previous = fs::current_path();
  fs::current_path(dir_);
  struct NameCase {
    std::wstring name;
    const wchar_t* expected;
  } cases[] = {
      {WindowsPath(dir_ / "where.ini"), L"found"},
      {forward, L"found"},
      {std::wstring(posix.begin(), posix.end()), L"found"},
      {L"where.ini", L"found"},
      {L".\\where.ini", L"found"},
      {L"C:\\where.ini", L"none"},
      {L"\\\\server\\share\\where.ini", L"none"},
  };
  for (const NameCase& c : cases) {
    wchar_t buffer[16] = {};
    // The C: and server names expect the default although where.ini is in the current directory:
    // the last part of a name must not be looked up on its own.
    GetPrivateProfileStringW(L"s", L"k", L"none", buffer, 16, c.name.c_str());
    EXPECT_STREQ(buffer, c.expected) << std::string(c.name.begin(), c.name.end());
  }
  fs::current_path(previous);
}

struct IntCase {
  const char* label;
  const wchar_t* key;
  UINT expected;
};

TEST_F(ProfileReadTest, ReadsIntegersLikeTheCLibrary) {
  const std::wstring file = Write(
      "numbers.ini", "[n]\nplain=42\nneg=-7\nplus=+9\nlead= 12abc\nhex=0x10\njunk=abc\nempty=\nquoted=\"5\"\n"
                     "huge=99999999999\ntiny=-99999999999\n");
  // The default is 77, so it can be told from a parsed 0: empty= gives 77 but junk=abc gives 0.
  // Conversion stops at the limits of int, so 99999999999 becomes 2147483647, and -7 becomes
  // 4294967289 as a 32-bit UINT.
  const IntCase cases[] = {
      {"decimal", L"plain", 42u},
      {"negative wraps as UINT", L"neg", static_cast<UINT>(-7)},
      {"plus sign", L"plus", 9u},
      {"stops at the first non-digit", L"lead", 12u},
      {"no hexadecimal", L"hex", 0u},
      {"no digits is zero", L"junk", 0u},
      {"empty value gives the default", L"empty", 77u},
      {"quotes are removed first", L"quoted", 5u},
      {"too large stops at INT_MAX", L"huge", static_cast<UINT>(INT_MAX)},
      {"too small stops at INT_MIN", L"tiny", static_cast<UINT>(INT_MIN)},
      {"missing key gives the default", L"absent", 77u},
  };
  for (const IntCase& c : cases) {
    EXPECT_EQ(GetPrivateProfileIntW(L"N", c.key, 77, file.c_str()), c.expected) << c.label;
  }
}

}  // namespace
