#include <gtest/gtest.h>

#include <string>

#include "ui/display_title.h"

namespace {

struct TitleCase {
  std::wstring title;
  std::wstring shown;
};

TEST(DisplayTitleTest, DropsWhatCouldHideOrReorderTheTitle) {
  const TitleCase cases[] = {
      {L"", L""},
      {L"Inbox (3) - Mail", L"Inbox (3) - Mail"},
      {L"新标签页 ✓ 😀", L"新标签页 ✓ 😀"},
      // Overrides would show "evil" + the rest reversed, hiding the real end.
      {L"evil\u202Eexe.live", L"evilexe.live"},
      {L"abc\u202Eexe.txt", L"abcexe.txt"},
      {L"\u202Aa\u202Bb\u202Cc\u202Dd\u202Ee", L"abcde"},
      {L"\u2066a\u2067b\u2068c\u2069", L"abc"},
      {L"a\u200Eb\u200Fc\u061Cd", L"abcd"},
      // C0 controls, DEL, C1 controls.
      {L"a\u0001b\tc\nd\re\u001Bf", L"abcdef"},
      {L"a\u007Fb\u0080c\u0085d\u009Fe", L"abcde"},
      {std::wstring(L"a\0b", 3), L"ab"},
      // Neighbours of the removed ranges stay.
      {L"\u001F ~\u00A0\u200D\u2029\u202F\u2065\u206A", L" ~\u00A0\u200D\u2029\u202F\u2065\u206A"},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.title));
    EXPECT_EQ(DisplayTitle(c.title), c.shown);
  }
}

}  // namespace
