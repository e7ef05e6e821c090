#include "object_name.h"

#include <cstdint>

#include "win32/utf.h"

namespace win32::sync {
namespace {

constexpr std::wstring_view kLocalPrefix = L"Local\\";
// Leaves room for the kind and an extension under the 255-byte file name limit.
constexpr std::size_t kMaxEscapedLength = 160;
constexpr char kHex[] = "0123456789ABCDEF";

bool PassesThrough(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' ||
         c == L'-';
}

void AppendEscapedByte(std::string& out, std::uint8_t byte) {
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

void AppendHex(std::string& out, std::uint64_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

// UTF-8 bytes, each escaped as %XX.
void AppendEscapedScalar(std::string& out, std::uint32_t c) {
  std::string bytes;
  utf::AppendUtf8(c, bytes);
  for (char byte : bytes) AppendEscapedByte(out, static_cast<std::uint8_t>(byte));
}

// Two independent 64-bit FNV-1a passes; names come from this user's own
// processes, so an accidental clash is all this has to rule out.
std::uint64_t Fnv1a(std::wstring_view name, std::uint64_t basis) {
  std::uint64_t hash = basis;
  for (wchar_t c : name) {
    auto unit = static_cast<std::uint32_t>(c);
    for (int i = 0; i < 4; ++i) {
      hash ^= (unit >> (8 * i)) & 0xFF;
      hash *= 0x100000001B3ULL;
    }
  }
  return hash;
}

}  // namespace

std::optional<std::string> ObjectFileName(std::string_view kind, std::wstring_view name) {
  if (name.substr(0, kLocalPrefix.size()) == kLocalPrefix) name.remove_prefix(kLocalPrefix.size());
  if (name.size() > kMaxObjectNameLength) return std::nullopt;

  std::string escaped;
  for (wchar_t c : name) {
    auto unit = static_cast<std::uint32_t>(c);
    if (PassesThrough(c)) {
      escaped += static_cast<char>(c);
    } else if (utf::IsScalarValue(unit)) {
      AppendEscapedScalar(escaped, unit);
    } else {
      // Not a character at all: kept distinct from every escaped character.
      escaped += '~';
      AppendHex(escaped, unit, 8);
    }
  }
  if (escaped.size() > kMaxEscapedLength) {
    // "~~" never occurs in a short form, so long and short forms cannot meet.
    escaped.resize(kMaxEscapedLength - 34);
    escaped += "~~";
    AppendHex(escaped, Fnv1a(name, 0xCBF29CE484222325ULL), 16);
    AppendHex(escaped, Fnv1a(name, 0x84222325CBF29CE4ULL), 16);
  }
  return std::string(kind) + '-' + escaped;
}

}  // namespace win32::sync
