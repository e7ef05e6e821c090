/*
 * Checks the text, lengths and positions CDuiString returns for formatting, slicing, searching,
 * replacing, comparing and joining. The format cases run from a table of lambdas, so one loop
 * checks both the text and the returned length. The other tests lean towards the edges: counts
 * past the end, negative counts, null pointers and searches without a match. Each test builds its
 * own strings and shares nothing with the others.
 */
#include <gtest/gtest.h>

#include "UIlib.h"

using DuiLib::CDuiString;

namespace {

TEST(DuiStringTest, FormatUsesWindowsConversions) {
  struct Case {
    const wchar_t* expected;
    std::function<int(CDuiString&)> format;
  };
  const Case cases[] = {
      {L"缩放比例：110%", [](CDuiString& s) { return s.Format(L"缩放比例：%d%%", 110); }},
      {L"name=标签页", [](CDuiString& s) { return s.Format(L"name=%s", L"标签页"); }},
      {L"ff/00FF", [](CDuiString& s) { return s.Format(L"%x/%04X", 255, 255); }},
      {L"narrow", [](CDuiString& s) { return s.Format(L"%S", "narrow"); }},
      {L"c=x", [](CDuiString& s) { return s.Format(L"c=%c", L'x'); }},
      {L"[  7]", [](CDuiString& s) { return s.Format(L"[%3d]", 7); }},
  };
  for (const Case& c : cases) {
    // Starting from a filled string shows that Format replaces the old text instead of adding to
    // it.
    CDuiString s(L"old");
    const int length = c.format(s);
    EXPECT_STREQ(c.expected, s.GetData());
    EXPECT_EQ(static_cast<int>(wcslen(c.expected)), length);
  }
}

TEST(DuiStringTest, FormatOfLongTextGrowsItsBuffer) {
  const std::wstring long_text(5000, L'a');
  CDuiString s;
  // 5000 letters and two brackets make 5002 characters, so the closing bracket sits at index 5001.
  EXPECT_EQ(5002, s.Format(L"<%s>", long_text.c_str()));
  EXPECT_EQ(L'>', s[5001]);
}

TEST(DuiStringTest, FormatWithNullFormatFailsEmpty) {
  CDuiString s(L"old");
  EXPECT_EQ(-1, s.Format(nullptr));
  EXPECT_TRUE(s.IsEmpty());
}

TEST(DuiStringTest, PiecesAreClampedToTheString) {
  const CDuiString s(L"abcdef");
  EXPECT_STREQ(L"ab", s.Left(2).GetData());
  EXPECT_STREQ(L"abcdef", s.Left(99).GetData());
  EXPECT_STREQ(L"", s.Left(-1).GetData());
  EXPECT_STREQ(L"cd", s.Mid(2, 2).GetData());
  EXPECT_STREQ(L"cdef", s.Mid(2).GetData());
  EXPECT_STREQ(L"", s.Mid(10).GetData());
  EXPECT_STREQ(L"ef", s.Right(2).GetData());
  EXPECT_STREQ(L"abcdef", s.Right(10).GetData());
  EXPECT_EQ(0, s.GetAt(99));
}

TEST(DuiStringTest, FindAndReplace) {
  CDuiString s(L"Html/NewTab.htm?x=Html/NewTab.htm");
  EXPECT_EQ(0, s.Find(L"Html/NewTab.htm"));
  // Starting at 1 passes over the match at 0. The path has 15 characters and "?x=" takes 15 to 17,
  // so the second copy begins at 18.
  EXPECT_EQ(18, s.Find(L"Html/NewTab.htm", 1));
  EXPECT_EQ(-1, s.Find(L"Html\\NewTab.htm"));
  EXPECT_EQ(-1, s.Find(L'x', 99));
  EXPECT_EQ(s.GetLength() - 4, s.ReverseFind(L'.'));
  EXPECT_EQ(2, s.Replace(L"NewTab", L"T"));
  EXPECT_STREQ(L"Html/T.htm?x=Html/T.htm", s.GetData());
  EXPECT_EQ(0, s.Replace(L"", L"z"));
}

TEST(DuiStringTest, ComparisonsAndConcatenation) {
  const CDuiString s(L"Click");
  EXPECT_TRUE(s == L"Click");
  EXPECT_FALSE(s == L"click");
  EXPECT_EQ(0, s.CompareNoCase(L"cLICK"));
  EXPECT_GT(s.Compare(nullptr), 0);
  // The integer constructor yields the digit as text, which makes the joined result "Click-1!".
  EXPECT_EQ(CDuiString(L"Click-1!"), s + L"-" + CDuiString(1) + L'!');
  EXPECT_STREQ(L"", CDuiString(nullptr).GetData());
  EXPECT_STREQ(L"ab", CDuiString(L"abc", 2).GetData());
}

}  // namespace
