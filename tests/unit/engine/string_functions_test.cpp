/*
 * Checks the C string functions that convert, set, compare and clear the plain string structures.
 * The rule behind most tests is ownership: a structure with a dtor owns its buffer and clearing
 * frees it, while one without a dtor only borrows the caller's memory. Conversions report
 * ill-formed input through their return value but still deliver text.
 */
#include <gtest/gtest.h>

#include <string>

#include "include/cef_base.h"

namespace {

// Copies by length rather than up to the terminator, and turns a null buffer into an empty string
// so that cleared structures can be compared too.
std::u16string Text(const cef_string_utf16_t& str) { return str.str ? std::u16string(str.str, str.length) : u""; }
std::string Text(const cef_string_utf8_t& str) { return str.str ? std::string(str.str, str.length) : ""; }

TEST(StringFunctionsTest, Utf8ToUtf16OwnsItsResult) {
  cef_string_utf16_t out = {};
  const std::string input = "\xE6\x98\xBE\xF0\x9F\x98\x80";
  EXPECT_EQ(cef_string_utf8_to_utf16(input.data(), input.size(), &out), 1);
  // Seven input bytes become three units: the three-byte character takes one, the four-byte
  // character a surrogate pair.
  EXPECT_EQ(Text(out), u"\u663E\xD83D\xDE00");
  EXPECT_NE(out.dtor, nullptr);
  // The terminator is present but not counted in length.
  EXPECT_EQ(out.str[out.length], u'\0');
  cef_string_utf16_clear(&out);
  EXPECT_EQ(out.str, nullptr);
  EXPECT_EQ(out.length, 0u);
}

// A result of 0 does not mean an empty output here: the bad unit is replaced by U+FFFD, the rest
// is kept, and the output must still be cleared.
TEST(StringFunctionsTest, IllFormedInputConvertsWithReplacementAndAnswersZero) {
  cef_string_utf16_t wide = {};
  EXPECT_EQ(cef_string_utf8_to_utf16("a\xC3", 2, &wide), 0);
  EXPECT_EQ(Text(wide), u"a\uFFFD");
  cef_string_utf8_t narrow = {};
  const char16_t lone[] = {u'b', 0xD800};
  EXPECT_EQ(cef_string_utf16_to_utf8(lone, 2, &narrow), 0);
  EXPECT_EQ(Text(narrow), "b\xEF\xBF\xBD");
  cef_string_utf16_clear(&wide);
  cef_string_utf8_clear(&narrow);
}

TEST(StringFunctionsTest, NullArgumentsFailWithoutTouchingMemory) {
  cef_string_utf16_t out = {};
  EXPECT_EQ(cef_string_utf8_to_utf16("abc", 3, nullptr), 0);
  EXPECT_EQ(cef_string_utf8_to_utf16(nullptr, 3, &out), 0);
  EXPECT_EQ(Text(out), u"");
  // A null pointer with length 0 is a valid empty string and succeeds, whereas the same pointer
  // with length 3 fails.
  EXPECT_EQ(cef_string_utf8_to_utf16(nullptr, 0, &out), 1);
  EXPECT_EQ(cef_string_utf16_set(u"x", 1, nullptr, 1), 0);
  EXPECT_EQ(cef_string_utf16_set(nullptr, 2, &out, 1), 0);
  cef_string_utf16_clear(nullptr);
  cef_string_utf8_clear(nullptr);
}

TEST(StringFunctionsTest, SetCopiesOnlyWhenAsked) {
  const char16_t source[] = u"engine";
  cef_string_utf16_t borrowed = {};
  EXPECT_EQ(cef_string_utf16_set(source, 6, &borrowed, 0), 1);
  EXPECT_EQ(borrowed.str, source);
  EXPECT_EQ(borrowed.dtor, nullptr);

  cef_string_utf16_t copied = {};
  EXPECT_EQ(cef_string_utf16_set(source, 6, &copied, 1), 1);
  EXPECT_NE(copied.str, source);
  EXPECT_NE(copied.dtor, nullptr);
  EXPECT_EQ(Text(copied), u"engine");

  // Setting a string from its own buffer must not read freed memory.
  EXPECT_EQ(cef_string_utf16_set(copied.str + 2, 4, &copied, 1), 1);
  EXPECT_EQ(Text(copied), u"gine");
  EXPECT_EQ(cef_string_utf16_set(copied.str, 2, &copied, 1), 1);
  EXPECT_EQ(Text(copied), u"gi");

  // Clearing a borrowed string only resets the structure; the source array stays intact.
  cef_string_utf16_clear(&borrowed);
  EXPECT_EQ(source[0], u'e');
  cef_string_utf16_clear(&copied);
}

struct CompareCase {
  std::u16string a;
  std::u16string b;
  int sign;
};

TEST(StringFunctionsTest, CompareIsExactByUnitThenLength) {
  // Units compare as unsigned values, so U+FF01 sorts after "z", and a lone surrogate 0xD83D
  // before U+FFFD. When one text is the start of the other, the shorter comes first.
  const CompareCase cases[] = {
      {u"a", u"b", -1},  {u"b", u"a", 1},       {u"ab", u"a", 1},  {u"a", u"ab", -1},
      {u"A", u"a", -1},  {u"same", u"same", 0}, {u"", u"", 0},     {u"\uFF01", u"z", 1},
      {u"\xD83D", u"\uFFFD", -1},
  };
  for (const CompareCase& c : cases) {
    cef_string_utf16_t a = {};
    cef_string_utf16_t b = {};
    // Both strings borrow from the case, which outlives them, so nothing has to be cleared.
    cef_string_utf16_set(c.a.data(), c.a.size(), &a, 0);
    cef_string_utf16_set(c.b.data(), c.b.size(), &b, 0);
    const int result = cef_string_utf16_cmp(&a, &b);
    // Reduces the result to -1, 0 or 1, since only its sign matters.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << CefString(c.a) << " vs " << CefString(c.b);
  }
  cef_string_utf16_t empty = {};
  // A null pointer compares equal to an empty string.
  EXPECT_EQ(cef_string_utf16_cmp(nullptr, &empty), 0);
}

TEST(StringFunctionsTest, WideRoundTripKeepsCharactersOutsideTheBmp) {
  const std::wstring wide = L"x\U00020000\U0001F600";
  cef_string_utf16_t utf16 = {};
  EXPECT_EQ(cef_string_wide_to_utf16(wide.data(), wide.size(), &utf16), 1);
  // One unit for "x" and two for each of the characters above U+FFFF.
  EXPECT_EQ(utf16.length, 5u);
  cef_string_wide_t back = {};
  EXPECT_EQ(cef_string_utf16_to_wide(utf16.str, utf16.length, &back), 1);
  EXPECT_EQ(std::wstring(back.str, back.length), wide);
  cef_string_utf16_clear(&utf16);
  cef_string_wide_clear(&back);
}

}  // namespace
