/*
 * Decodes and encodes UTF-8 and UTF-16 one code point at a time and builds the whole-string
 * conversions on those steps. The decoders move the caller's index by at least one element even on
 * failure, which is what lets the loops around them end. Strict conversions give up at the first
 * ill-formed sequence, while lenient ones write U+FFFD and go on from where the index stands.
 */
#include "win32/utf.h"

namespace win32::utf {

std::optional<char32_t> DecodeUtf8(std::string_view bytes, std::size_t& at) {
  // The caller guarantees at < bytes.size(); nothing here checks it. The cast keeps bytes from
  // 0x80 up positive where char is signed.
  const auto lead = static_cast<unsigned char>(bytes[at++]);
  if (lead < 0x80) return lead;
  int trail_count = 0;
  char32_t code = 0;
  // C0 and C1 could only start overlong forms, and F5 upward only values past U+10FFFF. They fall
  // to the last branch with stray trail bytes, each a one-byte error.
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail_count = 1, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail_count = 2, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail_count = 3, code = lead & 0x07;
  } else {
    return std::nullopt;
  }
  for (int n = 0; n < trail_count; ++n) {
    if (at >= bytes.size()) return std::nullopt;
    // While n is 0, code holds just the payload bits of the lead: 0 means E0 or F0, 0x0D means ED
    // (ED A0 80 would be U+D800) and 4 means F4 (F4 90 80 80 would be U+110000).
    const auto trail = static_cast<unsigned char>(bytes[at]);
    // Overlong forms, surrogates and values past U+10FFFF show in the first
    // trail byte; the offending byte is left for the next read.
    const bool prefix_ok = (trail & 0xC0) == 0x80 &&
                           !(n == 0 && trail_count == 2 && code == 0 && trail < 0xA0) &&
                           !(n == 0 && trail_count == 2 && code == 0x0D && trail >= 0xA0) &&
                           !(n == 0 && trail_count == 3 && code == 0 && trail < 0x90) &&
                           !(n == 0 && trail_count == 3 && code == 4 && trail >= 0x90);
    // For E2 82 41 this reports one error covering E2 82, and the next call reads 41 as "A".
    if (!prefix_ok) return std::nullopt;
    // E2 82 AC runs through 0x2 and 0x82 to 0x20AC.
    code = (code << 6) | (trail & 0x3F);
    ++at;
  }
  return code;
}

std::optional<char32_t> DecodeUtf16(std::u16string_view units, std::size_t& at) {
  const char32_t unit = units[at++];
  if (!IsSurrogate(unit)) return unit;
  // The second unit is consumed only if it completes the pair; after a lone high surrogate it is
  // decoded on its own.
  if (unit <= 0xDBFF && at < units.size() && units[at] >= 0xDC00 && units[at] <= 0xDFFF) {
    const char32_t low = units[at++];
    // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }
  return std::nullopt;
}

void AppendUtf8(char32_t c, std::string& out) {
  // The branches below rely on this: no surrogate is encoded, and the last one never needs more
  // than four bytes.
  if (!IsScalarValue(c)) c = kReplacement;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // U+00E9 becomes C3 A9: the upper bits are 3 and the lower six are 0x29.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void AppendUtf16(char32_t c, std::u16string& out) {
  if (!IsScalarValue(c)) c = kReplacement;
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    // Leaves at most 20 bits, which split into two halves of ten.
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

std::optional<std::wstring> Utf8ToWideStrict(std::string_view bytes) {
  std::wstring out;
  // Enough for any input, since every code point takes at least one byte.
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const std::optional<char32_t> c = DecodeUtf8(bytes, at);
    if (!c) return std::nullopt;
    out.push_back(static_cast<wchar_t>(*c));
  }
  return out;
}

std::optional<std::string> WideToUtf8Strict(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wide : text) {
    const auto c = static_cast<char32_t>(wide);
    // Checked here because AppendUtf8 would quietly write U+FFFD. A negative wchar_t becomes a
    // huge value in the cast and is refused too.
    if (!IsScalarValue(c)) return std::nullopt;
    AppendUtf8(c, out);
  }
  return out;
}

std::wstring Utf8ToWideLenient(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    out.push_back(static_cast<wchar_t>(DecodeUtf8(bytes, at).value_or(kReplacement)));
  }
  return out;
}

std::string WideToUtf8Lenient(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wide : text) AppendUtf8(static_cast<char32_t>(wide), out);
  return out;
}

std::wstring Utf16ToWideLenient(std::u16string_view units) {
  std::wstring out;
  out.reserve(units.size());
  for (std::size_t at = 0; at < units.size();) {
    out.push_back(static_cast<wchar_t>(DecodeUtf16(units, at).value_or(kReplacement)));
  }
  return out;
}

std::u16string Utf16Units(std::string_view bytes, bool big_endian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // Written as i + 1 < size because size() - 1 would wrap around for empty input.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    // The bytes 41 00 give 0x4100 in big-endian order and 0x0041 in little-endian order.
    units.push_back(static_cast<char16_t>(big_endian ? (first << 8) | second : (second << 8) | first));
  }
  return units;
}

}  // namespace win32::utf
