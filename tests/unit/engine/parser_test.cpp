/*
 * Checks the Base64 and percent-encoding helpers against tables of known pairs. Base64 is tested
 * in both directions along with malformed text, URI decoding is tested rule by rule, and a final
 * round trip joins encoder and decoder. Inputs include zero bytes, invalid UTF-8 and characters
 * outside the basic plane.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/cef_parser.h"

namespace {

struct Base64Case {
  std::string bytes;
  std::string text;
};

// The row with a zero byte passes its length explicitly, because a plain literal would end at that
// byte.
const Base64Case kBase64Cases[] = {
    {"", ""},
    {"a", "YQ=="},
    {"ab", "YWI="},
    {"abc", "YWJj"},
    {"abcd", "YWJjZA=="},
    {std::string("\xFF\xFE\x00", 3), "//4A"},
    {"\xFB\xFF", "+/8="},
    {"<html>\xE4\xB8\xAD</html>", "PGh0bWw+5LitPC9odG1sPg=="},
};

TEST(Base64Test, EncodesAndDecodesTheStandardAlphabet) {
  for (const Base64Case& c : kBase64Cases) {
    std::string expected = c.text;
    EXPECT_EQ(CefBase64Encode(c.bytes.data(), c.bytes.size()).ToString(), expected);
    CefRefPtr<CefBinaryValue> decoded = CefBase64Decode(expected);
    ASSERT_TRUE(decoded) << expected;
    std::string bytes(decoded->GetSize(), '\0');
    if (!bytes.empty()) decoded->GetData(bytes.data(), bytes.size(), 0);
    EXPECT_EQ(bytes, c.bytes);
  }
  // Null data gives empty text even when the stated size is not zero.
  EXPECT_TRUE(CefBase64Encode(nullptr, 4).empty());
}

// Three characters carry 18 bits, enough for two bytes; the missing = is accepted.
TEST(Base64Test, DecodesUnpaddedText) {
  CefRefPtr<CefBinaryValue> decoded = CefBase64Decode("YWI");
  ASSERT_TRUE(decoded);
  char bytes[2] = {};
  EXPECT_EQ(decoded->GetData(bytes, sizeof(bytes), 0), 2u);
  EXPECT_EQ(std::string(bytes, 2), "ab");
}

// Y alone has 6 bits, less than a byte. YR== differs from the valid YQ== only in the unused low
// bits, which must be zero. The others have wrong padding, a foreign character, data after the
// padding or a space.
TEST(Base64Test, RefusesTextThatIsNotBase64) {
  for (const char* text : {"Y", "Y===", "YQ=", "Y@==", "YR==", "YQ==YQ==", "YW J"}) {
    EXPECT_FALSE(CefBase64Decode(text)) << text;
  }
}

struct UriCase {
  std::string text;
  bool use_plus;
  std::string encoded;
};

// Text is escaped byte by byte in UTF-8, so one Chinese character becomes three escapes.
// `use_plus` changes only how a space is written.
TEST(UriEncodeTest, EscapesEverythingButTheUnreservedSet) {
  const UriCase cases[] = {
      {"YQ==", false, "YQ%3D%3D"},
      {"+/=", false, "%2B%2F%3D"},
      {"a b", false, "a%20b"},
      {"a b", true, "a+b"},
      {"AZaz09-_.!~*'()", false, "AZaz09-_.!~*'()"},
      {"\xE4\xB8\xAD", false, "%E4%B8%AD"},
      {"?&#%", false, "%3F%26%23%25"},
      {"", false, ""},
  };
  for (const UriCase& c : cases) {
    EXPECT_EQ(CefURIEncode(c.text, c.use_plus).ToString(), c.encoded) << c.text;
  }
}

struct DecodeCase {
  std::string text;
  // An int, since combining flags with | gives an int; it is cast back at the call.
  int rules;
  std::string decoded;
};

// Spaces, path separators and other special characters each need their own flag, and without it
// the escape stays as written. Incomplete or non-hex escapes such as %4 and %zz are kept too.
TEST(UriDecodeTest, UndoesOnlyTheEscapesTheRulesAllow) {
  const DecodeCase cases[] = {
      {"a%41", UU_NORMAL, "aA"},
      {"a%20b", UU_NORMAL, "a%20b"},
      {"a%20b", UU_SPACES, "a b"},
      {"%2F%5C", UU_NORMAL, "%2F%5C"},
      {"%2F%5C", UU_PATH_SEPARATORS, "/\\"},
      {"%3D%26", UU_NORMAL, "%3D%26"},
      {"%3D%26", UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS, "=&"},
      {"a+b", UU_NORMAL, "a+b"},
      {"a+b", UU_NORMAL | UU_REPLACE_PLUS_WITH_SPACE, "a b"},
      {"%E4%B8%AD", UU_NORMAL, "\xE4\xB8\xAD"},
      {"%4", UU_NORMAL, "%4"},
      {"%zz", UU_NORMAL, "%zz"},
      {"%41", UU_NONE, "%41"},
  };
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(CefURIDecode(c.text, true, static_cast<cef_uri_unescape_rule_t>(c.rules)).ToString(), c.decoded)
        << c.text << " rules " << c.rules;
  }
}

// E9 followed by t is not valid UTF-8, so each byte becomes the character of the same number
// although conversion was requested. With conversion off, even valid UTF-8 is split up this way.
TEST(UriDecodeTest, BytesThatAreNotUtf8ComeBackOneCharacterEach) {
  EXPECT_EQ(CefURIDecode("%E9t%E9", true, UU_NORMAL).ToWString(), L"\u00E9t\u00E9");
  EXPECT_EQ(CefURIDecode("%E4%B8%AD", false, UU_NORMAL).ToWString(), L"\u00E4\u00B8\u00AD");
}

TEST(UriTest, EncodingThenDecodingGivesTheTextBack) {
  const CefString text(L"q=\u4E2D\u6587 & more/\U0001F600");
  const CefString encoded = CefURIEncode(text, false);
  // The text holds spaces, a slash, = and &, so leaving out one of these flags would leave escapes
  // in the result.
  const int all = UU_SPACES | UU_PATH_SEPARATORS | UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS | UU_NORMAL;
  EXPECT_EQ(CefURIDecode(encoded, true, static_cast<cef_uri_unescape_rule_t>(all)), text);
}

}  // namespace
