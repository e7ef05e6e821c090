/*
 * Converts bytes to padded Base64 text and back, passing three bytes through a 24-bit group as
 * four characters of six bits. Decoding is strict: a character outside the alphabet, including a
 * space or line break, makes the whole result null.
 */
#include <array>
#include <string>
#include <vector>

#include "include/cef_parser.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DigitValue(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c - u'A';
  if (c >= u'a' && c <= u'z') return c - u'a' + 26;
  if (c >= u'0' && c <= u'9') return c - u'0' + 52;
  if (c == u'+') return 62;
  if (c == u'/') return 63;
  return -1;
}

}  // namespace

CefString CefBase64Encode(const void* data, size_t data_size) {
  if (!data || data_size == 0) return CefString();
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::string text;
  // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
  text.reserve((data_size + 2) / 3 * 4);
  for (size_t i = 0; i < data_size; i += 3) {
    const size_t left = data_size - i;
    // Bytes missing from the last group count as zero: the single byte 0x4D gives the digits 19
    // and 16, so "TQ==".
    const unsigned int group = (bytes[i] << 16) | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
    text.push_back(kAlphabet[(group >> 18) & 0x3F]);
    text.push_back(kAlphabet[(group >> 12) & 0x3F]);
    text.push_back(left > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=');
    text.push_back(left > 2 ? kAlphabet[group & 0x3F] : '=');
  }
  return CefString(text);
}

CefRefPtr<CefBinaryValue> CefBase64Decode(const CefString& data) {
  std::u16string text = data.ToString16();
  // Padding is optional, but when present it must complete the last group.
  size_t padding = 0;
  while (!text.empty() && text.back() == u'=' && padding < 2) {
    text.pop_back();
    ++padding;
  }
  if (padding > 0 && (text.size() + padding) % 4 != 0) return nullptr;
  // One character left over carries six bits, too few for a byte.
  if (text.size() % 4 == 1) return nullptr;
  std::vector<unsigned char> bytes;
  bytes.reserve(text.size() * 3 / 4);
  unsigned int group = 0;
  int bits = 0;
  for (char16_t c : text) {
    const int value = DigitValue(c);
    if (value < 0) return nullptr;
    group = (group << 6) | static_cast<unsigned int>(value);
    bits += 6;
    // At most 12 bits are pending here. For "TQ" these are 0x4D0: the byte 0x4D is taken and four
    // zero bits remain, whereas "TR" leaves 0001 and is refused below.
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<unsigned char>((group >> bits) & 0xFF));
    }
  }
  // Bits left over in a short last group must be zero, or the text was not
  // made by an encoder.
  if (bits > 0 && (group & ((1u << bits) - 1)) != 0) return nullptr;
  return CefBinaryValue::Create(bytes.data(), bytes.size());
}
