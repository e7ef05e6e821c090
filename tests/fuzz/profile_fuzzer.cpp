// Feeds arbitrary bytes to the profile reader as a file's contents: decoding
// (byte-order marks, UTF-16 of either order, damaged UTF-8), parsing, the
// lookups, and the edits the write function makes. Checks what must hold
// for any file: text we do not change survives byte for byte, what is set
// reads back, and the index of an edited document matches a fresh parse.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/ini_document.h"
#include "profile/profile_text.h"

namespace {

using win32::profile::DecodeFileBytes;
using win32::profile::DecodedFile;
using win32::profile::EncodeFileText;
using win32::profile::FileEncoding;
using win32::profile::IniDocument;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// Lists and lookups of every section, bounded so one input stays quick.
void ReadEverything(const IniDocument& document) {
  int budget = 64;
  for (const std::wstring& section : document.SectionNames()) {
    if (--budget < 0) return;
    const auto keys = document.KeyNames(section);
    Require(keys.has_value());
    for (const std::wstring& key : *keys) {
      if (--budget < 0) return;
      Require(document.Value(section, key).has_value());
    }
  }
}

void RequireMatchesFreshParse(const IniDocument& edited) {
  const IniDocument fresh = IniDocument::Parse(edited.Text());
  Require(fresh.SectionNames() == edited.SectionNames());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  DecodedFile decoded = DecodeFileBytes(bytes);
  const FileEncoding encoding = decoded.encoding;
  IniDocument document = IniDocument::Parse(decoded.utf8);

  // UTF-8 files are kept as they are; a UTF-16 file reads back the same
  // after one trip through its own encoding.
  const std::string encoded = EncodeFileText(document.Text(), encoding);
  if (encoding == FileEncoding::kUtf8 || encoding == FileEncoding::kUtf8WithBom) {
    Require(encoded == bytes);
  } else {
    const DecodedFile again = DecodeFileBytes(encoded);
    Require(again.encoding == encoding);
    Require(again.utf8 == document.Text());
  }
  ReadEverything(document);

  const std::vector<std::wstring> sections = document.SectionNames();
  const std::wstring section = sections.empty() ? std::wstring(L"Fuzz") : sections.front();
  const auto keys = document.KeyNames(section);
  if (keys && !keys->empty()) {
    document.SetValue(section, keys->front(), L"changed");
    Require(document.Value(section, keys->front()) == std::optional<std::wstring>(L"changed"));
    RequireMatchesFreshParse(document);
  }
  document.SetValue(section, L"FuzzAdded", L"added value");
  Require(document.Value(section, L"fuzzadded") == std::optional<std::wstring>(L"added value"));
  RequireMatchesFreshParse(document);
  Require(document.DeleteKey(section, L"FuzzAdded"));
  Require(!document.Value(section, L"FuzzAdded").has_value());
  Require(document.DeleteSection(section));
  Require(!document.KeyNames(section).has_value());
  RequireMatchesFreshParse(document);
  return 0;
}
