/*
 * Checks CefString, which keeps text as UTF-16 and converts from and to UTF-8 and wide strings.
 * Parameterized tables cover well-formed text in each direction, then ill-formed UTF-8 and UTF-16,
 * where bad units turn into U+FFFD instead of stopping the conversion. The remaining tests deal
 * with comparison, independent copies, empty and null input, and attaching to a string structure
 * owned by someone else.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "include/cef_base.h"

namespace {

// The same text in three encodings; the utf16 member is the reference against which the other two
// are checked.
struct Encodings {
  const char* name;
  std::string utf8;
  std::wstring wide;
  std::u16string utf16;
};

// Characters above U+FFFF need a surrogate pair. For U+1F600, subtracting 0x10000 leaves 0xF600;
// its upper ten bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
const Encodings kWellFormed[] = {
    {"empty", "", L"", u""},
    {"ascii", "abc", L"abc", u"abc"},
    {"latin1", "caf\xC3\xA9", L"caf\u00E9", u"caf\u00E9"},
    {"cjk", "\xE6\x98\xBE\xE7\xA4\xBA", L"\u663E\u793A", u"\u663E\u793A"},
    {"emoji_u1f600", "\xF0\x9F\x98\x80", L"\U0001F600", u"\xD83D\xDE00"},
    {"ext_b_u20000", "\xF0\xA0\x80\x80", L"\U00020000", u"\xD840\xDC00"},
    {"mixed", "a\xF0\x9F\x98\x80\xE4\xB8\xAD", L"a\U0001F600\u4E2D", u"a\xD83D\xDE00\u4E2D"},
};

class WellFormedStringTest : public ::testing::TestWithParam<Encodings> {};

TEST_P(WellFormedStringTest, EveryEncodingConvertsToTheSameUtf16) {
  const Encodings& e = GetParam();
  EXPECT_EQ(CefString(e.utf8).ToString16(), e.utf16);
  // The pointer form carries no length and reads up to the terminator, unlike the std::string form
  // above.
  EXPECT_EQ(CefString(e.utf8.c_str()).ToString16(), e.utf16);
  EXPECT_EQ(CefString(e.wide).ToString16(), e.utf16);
  EXPECT_EQ(CefString(e.wide.c_str()).ToString16(), e.utf16);
  EXPECT_EQ(CefString(e.utf16).length(), e.utf16.size());
}

TEST_P(WellFormedStringTest, Utf16ConvertsBackToEveryEncoding) {
  const Encodings& e = GetParam();
  const CefString str(e.utf16);
  EXPECT_EQ(str.ToString(), e.utf8);
  EXPECT_EQ(str.ToWString(), e.wide);
  EXPECT_EQ(static_cast<std::wstring>(str), e.wide);
  EXPECT_EQ(str.empty(), e.utf16.empty());
}

INSTANTIATE_TEST_SUITE_P(Encodings, WellFormedStringTest, ::testing::ValuesIn(kWellFormed),
                         [](const auto& info) { return std::string(info.param.name); });

struct IllFormedUtf8 {
  const char* name;
  std::string utf8;
  std::u16string expected;
};

// A sequence cut short after a valid beginning counts as one error: F0 9F 98 before "z" gives a
// single U+FFFD, and the "z" is kept. Bytes that cannot form such a beginning are replaced one by
// one, so ED A0 80 gives three and F4 90 80 80 four. The literal with \x80 is split so that "b" is
// not read as another hex digit.
const IllFormedUtf8 kIllFormedUtf8[] = {
    {"truncated_two_byte", "a\xC3", u"a\uFFFD"},
    {"truncated_four_byte", "\xF0\x9F\x98z", u"\uFFFDz"},
    {"stray_continuation", "a\x80" "b", u"a\uFFFD" u"b"},
    {"invalid_byte", "\xFF", u"\uFFFD"},
    {"overlong_slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"encoded_surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"beyond_u10ffff", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
};

class IllFormedUtf8Test : public ::testing::TestWithParam<IllFormedUtf8> {};

TEST_P(IllFormedUtf8Test, BadUnitsBecomeReplacementCharacters) {
  CefString str;
  // A false answer reports the replacement, but the string still receives the converted text. The
  // constructor cannot report it and yields the same text.
  EXPECT_FALSE(str.FromString(GetParam().utf8));
  EXPECT_EQ(str.ToString16(), GetParam().expected);
  EXPECT_EQ(CefString(GetParam().utf8).ToString16(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Utf8, IllFormedUtf8Test, ::testing::ValuesIn(kIllFormedUtf8),
                         [](const auto& info) { return std::string(info.param.name); });

// The wide member is the expected text after replacement, not an equivalent of the ill-formed
// input.
struct IllFormedUtf16 {
  const char* name;
  std::u16string utf16;
  std::wstring wide;
};

// A surrogate counts only as a high one directly followed by a low one. In reverse order both
// halves are replaced, and a letter after a lone high half is kept.
const IllFormedUtf16 kIllFormedUtf16[] = {
    {"lone_high_at_end", u"a\xD83D", L"a\uFFFD"},
    {"lone_low", u"\xDE00z", L"\uFFFDz"},
    {"reversed_pair", u"\xDE00\xD83D", L"\uFFFD\uFFFD"},
    {"high_then_letter", u"\xD83Dz", L"\uFFFDz"},
};

class IllFormedUtf16Test : public ::testing::TestWithParam<IllFormedUtf16> {};

TEST_P(IllFormedUtf16Test, LoneSurrogatesBecomeReplacementCharacters) {
  const CefString str(GetParam().utf16);
  EXPECT_EQ(str.ToWString(), GetParam().wide);
  // Takes the route through UTF-8 as well, which must lose the same units and no others.
  EXPECT_EQ(CefString(str.ToString()).ToWString(), GetParam().wide);
}

INSTANTIATE_TEST_SUITE_P(Utf16, IllFormedUtf16Test, ::testing::ValuesIn(kIllFormedUtf16),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StringTest, WideValuesThatAreNoCharactersAreReplaced) {
  // The value 0x110000 lies just past the last code point and needs a wchar_t of 32 bits to
  // survive the cast; 0xD800 is a surrogate, which is no character by itself.
  const std::wstring wide = {L'a', static_cast<wchar_t>(0x110000), static_cast<wchar_t>(0xD800)};
  CefString str;
  EXPECT_FALSE(str.FromWString(wide));
  EXPECT_EQ(str.ToString16(), u"a\uFFFD\uFFFD");
}

TEST(StringTest, ComparisonIsExactByCodeUnitThenLength) {
  EXPECT_EQ(CefString("renderer"), "renderer");
  EXPECT_NE(CefString("renderer"), "Renderer");
  EXPECT_LT(CefString("A"), CefString("a"));
  EXPECT_LT(CefString("ab"), CefString("abc"));
  // The order follows unsigned code units, not the alphabet of a language.
  EXPECT_GT(CefString(u"\uFF01"), CefString("z"));
  EXPECT_EQ(CefString(), "");
  // Plain char literals are taken as UTF-8, so these three bytes equal the single wide character.
  EXPECT_EQ(CefString(L"\u4E2D"), "\xE4\xB8\xAD");
}

TEST(StringTest, CopiesAreIndependent) {
  CefString original("first");
  CefString copy = original;
  original = "second";
  EXPECT_EQ(copy, "first");
  CefString moved = std::move(original);
  EXPECT_EQ(moved, "second");
  copy = moved;
  // Clearing the source after the assignment shows that copy does not share its buffer.
  moved.clear();
  EXPECT_EQ(copy, "second");
  EXPECT_TRUE(moved.empty());
}

TEST(StringTest, EmptyStringStillHasATerminatedBuffer) {
  const CefString empty;
  ASSERT_NE(empty.c_str(), nullptr);
  EXPECT_EQ(empty.c_str()[0], u'\0');
  // The casts choose between the char and wchar_t constructors; a null pointer gives an empty
  // string in both.
  EXPECT_EQ(CefString(static_cast<const char*>(nullptr)).length(), 0u);
  EXPECT_EQ(CefString(static_cast<const wchar_t*>(nullptr)).length(), 0u);
}

// A CefString made from a structure's address works on that structure. The text stays there after
// the temporary is gone, so the plain structure has to be cleared by hand at the end.
TEST(StringTest, AttachedStringWritesIntoTheStructure) {
  struct {
    cef_string_t locale;
  } settings = {};
  CefString(&settings.locale) = "zh-CN";
  ASSERT_NE(settings.locale.str, nullptr);
  EXPECT_EQ(std::u16string(settings.locale.str, settings.locale.length), u"zh-CN");
  const cef_string_t* read_only = &settings.locale;
  // Built anew for each check, because the assignment below replaces the text in the structure.
  EXPECT_EQ(CefString(read_only).ToString(), "zh-CN");
  CefString(&settings.locale) = "zh-CN,zh";
  EXPECT_EQ(CefString(read_only).ToString(), "zh-CN,zh");
  cef_string_clear(&settings.locale);
  EXPECT_EQ(settings.locale.str, nullptr);
}

TEST(StringTest, StreamsAsUtf8) {
  std::ostringstream out;
  out << CefString(L"x\u4E2D");
  EXPECT_EQ(out.str(), "x\xE4\xB8\xAD");
}

}  // namespace
