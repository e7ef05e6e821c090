/*
 * Pins down how an object's kind and name turn into a file name: the kind, a hyphen, then the name
 * with letters, digits, dashes and underscores kept and other characters escaped. The table
 * compares exact results, while the limit tests check length, distinctness and separation by kind
 * without fixing the text.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../../../platform/win32/src/sync/object_name.h"

namespace {

using win32::sync::kMaxObjectNameLength;
using win32::sync::ObjectFileName;

struct NameCase {
  const char* label;
  // A wstring rather than a pointer, so the case with an embedded NUL keeps its full length of 3.
  std::wstring name;
  std::string file_name;
};

class ObjectFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ObjectFileNameTest, EscapesEverythingButPlainCharacters) {
  const std::optional<std::string> file_name = ObjectFileName("mutex", GetParam().name);
  ASSERT_TRUE(file_name.has_value());
  EXPECT_EQ(GetParam().file_name, *file_name);
}

// Escapes work on UTF-8 bytes: U+00E9 is C3 A9 and becomes %C3%A9. Values with no UTF-8 form, such
// as 0xD800 alone, become a tilde and eight hex digits. The percent sign is escaped too, so a name
// that already reads a%2Fb can't collide with a/b. The last case needs a wchar_t wider than 16
// bits.
INSTANTIATE_TEST_SUITE_P(
    Names, ObjectFileNameTest,
    ::testing::Values(NameCase{"Plain", L"Korvel", "mutex-Korvel"},
                      NameCase{"DashAndUnderscore", L"a-b_c", "mutex-a-b_c"},
                      NameCase{"Slash", L"a/b", "mutex-a%2Fb"},
                      NameCase{"DotDot", L"..", "mutex-%2E%2E"},
                      NameCase{"ParentPath", L"../../etc/x", "mutex-%2E%2E%2F%2E%2E%2Fetc%2Fx"},
                      NameCase{"EmbeddedNul", std::wstring(L"a\0b", 3), "mutex-a%00b"},
                      NameCase{"Space", L"a b", "mutex-a%20b"},
                      NameCase{"PercentIsEscapedToo", L"%41", "mutex-%2541"},
                      NameCase{"LocalPrefixIsTheSameNamespace", L"Local\\Korvel", "mutex-Korvel"},
                      NameCase{"GlobalPrefixIsKept", L"Global\\Korvel", "mutex-Global%5CKorvel"},
                      NameCase{"TwoByteUtf8", L"\u00e9", "mutex-%C3%A9"},
                      NameCase{"ThreeByteUtf8", L"\u5355", "mutex-%E5%8D%95"},
                      NameCase{"FourByteUtf8", L"\U0001F600", "mutex-%F0%9F%98%80"},
                      NameCase{"LoneSurrogate", std::wstring(1, static_cast<wchar_t>(0xD800)), "mutex-~0000D800"},
                      NameCase{"BeyondUnicode", std::wstring(1, static_cast<wchar_t>(0x110000)), "mutex-~00110000"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

// Each slash would grow to three characters as %2F, and the names differ only in their last
// character. Simply cutting the escaped text would make them equal, and the insert into the set
// would fail.
TEST(ObjectFileNameLimits, LongNamesFitAFileNameAndStayDistinct) {
  std::set<std::string> seen;
  for (wchar_t last : {L'a', L'b', L'/'}) {
    std::wstring name(kMaxObjectNameLength - 1, L'/');
    name += last;
    const std::optional<std::string> file_name = ObjectFileName("mutex", name);
    ASSERT_TRUE(file_name.has_value());
    EXPECT_LE(file_name->size() + 5, 255u) << "room for an extension";
    EXPECT_TRUE(seen.insert(*file_name).second) << *file_name;
  }
}

// The limit is inclusive: exactly kMaxObjectNameLength characters pass and one more gives no file
// name.
TEST(ObjectFileNameLimits, RejectsNamesLongerThanWindowsAllows) {
  EXPECT_TRUE(ObjectFileName("mutex", std::wstring(kMaxObjectNameLength, L'a')).has_value());
  EXPECT_FALSE(ObjectFileName("mutex", std::wstring(kMaxObjectNameLength + 1, L'a')).has_value());
}

TEST(ObjectFileNameLimits, KindSeparatesObjectsOfTheSameName) {
  // Two empty optionals compare equal, so this also fails if neither name is accepted.
  EXPECT_NE(ObjectFileName("mutex", L"Korvel"), ObjectFileName("event", L"Korvel"));
}

}  // namespace
