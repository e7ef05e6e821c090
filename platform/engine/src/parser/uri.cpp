/*
 * Percent-encodes text as UTF-8 bytes and undoes such escapes under a bit mask of rules. Decoding
 * can take two routes through one shared template: the UTF-8 bytes come first if the caller asks
 * for them, and the UTF-16 units serve when it does not or when the decoded bytes are not valid
 * UTF-8. A single rule check decides for both routes which escapes may be undone.
 */
#include <string>
#include <string_view>

#include "include/cef_parser.h"
#include "strings/utf_convert.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsUnreserved(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Whether the rules allow turning the escape of `byte` back into the byte.
bool MayUnescape(unsigned char byte, int rules) {
  if (byte == ' ') return (rules & UU_SPACES) != 0;
  if (byte == '/' || byte == '\\') return (rules & UU_PATH_SEPARATORS) != 0;
  // A '+' here comes from the escape %2B; a literal '+' in the text is the business of
  // UU_REPLACE_PLUS_WITH_SPACE in Unescape.
  if (std::string_view("#$%&+,:;=?@").find(static_cast<char>(byte)) != std::string_view::npos) {
    return (rules & UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS) != 0;
  }
  if (byte < 0x20 || byte == 0x7F) return (rules & UU_SPOOFING_AND_CONTROL_CHARS) != 0;
  // Any one of these rules is enough for the remaining bytes, those from 0x80 up included:
  // UU_SPACES alone also turns %41 into 'A'.
  return (rules & (UU_NORMAL | UU_SPACES | UU_PATH_SEPARATORS | UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS |
                   UU_SPOOFING_AND_CONTROL_CHARS)) != 0;
}

// Undoes the allowed escapes of `text`, one code unit or escaped byte at a
// time. Works for UTF-8 bytes (char) and for UTF-16 units (char16_t); in the
// latter an escaped byte becomes the character of the same value.
template <class Char>
std::basic_string<Char> Unescape(const std::basic_string<Char>& text, int rules) {
  std::basic_string<Char> decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const Char c = text[i];
    // A cut-off escape such as "%4" at the end is copied as it stands. The 0x80 tests keep a
    // UTF-16 unit like 0x0141 from being narrowed to 0x41 and read as a digit.
    if (c == '%' && i + 2 < text.size() && text[i + 1] < 0x80 && text[i + 2] < 0x80) {
      const int high = HexValue(static_cast<char>(text[i + 1]));
      const int low = HexValue(static_cast<char>(text[i + 2]));
      // With a digit of -1 this value means nothing; the next test rejects it before it is used.
      const auto byte = static_cast<unsigned char>(high * 16 + low);
      if (high >= 0 && low >= 0 && MayUnescape(byte, rules)) {
        decoded.push_back(static_cast<Char>(byte));
        // The output is not scanned again, so "%2541" gives at most "%41", not "A".
        i += 2;
        continue;
      }
    }
    decoded.push_back(c == '+' && (rules & UU_REPLACE_PLUS_WITH_SPACE) ? Char(' ') : c);
  }
  return decoded;
}

}  // namespace

CefString CefURIEncode(const CefString& text, bool use_plus) {
  const std::string bytes = text.ToString();
  std::string encoded;
  encoded.reserve(bytes.size() * 3);
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      encoded.push_back(ch);
    } else if (c == ' ' && use_plus) {
      encoded.push_back('+');
    } else {
      // For example, the byte 0xC3 has the halves 12 and 3 and becomes "%C3".
      encoded.push_back('%');
      encoded.push_back(kHexDigits[c >> 4]);
      encoded.push_back(kHexDigits[c & 0x0F]);
    }
  }
  return CefString(encoded);
}

CefString CefURIDecode(const CefString& text, bool convert_to_utf8, cef_uri_unescape_rule_t unescape_rule) {
  if (unescape_rule == UU_NONE) return text;
  if (convert_to_utf8) {
    const std::string bytes = Unescape(text.ToString(), unescape_rule);
    // "%E9" alone decodes to a byte that is not valid UTF-8; the UTF-16 pass below then makes it
    // the character U+00E9.
    if (engine::utf::IsValidUtf8(bytes)) return CefString(bytes);
  }
  return CefString(Unescape(text.ToString16(), unescape_rule));
}
