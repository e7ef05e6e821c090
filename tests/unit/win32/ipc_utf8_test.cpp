/*
 * Converts text between wide strings and UTF-8 in both directions and checks that invalid input
 * gives no value instead of a replacement character.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../../platform/win32/src/ipc/utf8.h"

namespace {

using win32::ipc::FromUtf8;
using win32::ipc::ToUtf8;

struct TextCase {
  std::wstring wide;
  std::string utf8;
};

// The cases cover encodings of one to four bytes and the last code point, U+10FFFF. U+00E9, for
// example, splits into the bits 00011 and 101001, which gives C3 A9.
TEST(Utf8Test, ConvertsEachEncodedLengthBothWays) {
  const TextCase cases[] = {
      {L"", ""},
      {L"MainWndClass", "MainWndClass"},
      {L"\u00e9", "\xC3\xA9"},
      {L"\u663e\u793a", "\xE6\x98\xBE\xE7\xA4\xBA"},
      {L"\U0001F600", "\xF0\x9F\x98\x80"},
      {L"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(c.utf8, ToUtf8(c.wide));
    EXPECT_EQ(c.wide, FromUtf8(c.utf8));
  }
}

TEST(Utf8Test, RejectsMalformedBytes) {
  const std::string malformed[] = {
      "\x80",              // continuation without a lead
      "\xC3",              // truncated
      "\xE6\x98",          // truncated
      "\xC3\x41",          // lead followed by a non-continuation
      "\xC0\xAF",          // overlong '/'
      "\xE0\x80\xAF",      // overlong '/'
      "\xED\xA0\x80",      // surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xFF",
  };
  for (const std::string& bytes : malformed) EXPECT_FALSE(FromUtf8(bytes).has_value()) << testing::PrintToString(bytes);
}

TEST(Utf8Test, RejectsValuesThatAreNotCharacters) {
  // Both ends of the surrogate range, the first value past Unicode, and -1.
  for (wchar_t c : {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0xDFFF), static_cast<wchar_t>(0x110000),
                    static_cast<wchar_t>(-1)}) {
    // The valid letter in front shows that one bad character voids the whole text and no partial
    // result comes back.
    EXPECT_FALSE(ToUtf8(std::wstring(L"a") + c).has_value());
  }
}

}  // namespace
