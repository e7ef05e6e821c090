// Feeds arbitrary bytes to the engine's URL text handling: percent encoding
// and decoding (CefURIEncode/CefURIDecode), base64 (CefBase64Encode/Decode),
// the sim engine's URL normalisation, reference resolution and data: URL
// decoding. Decoding what an encoder made must give the input back, and a
// decoder must refuse or answer, never read past its input.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "include/cef_parser.h"
#include "korvel/sim/site_table.h"
#include "sim/resolve.h"
#include "sim/urls.h"

namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "url_fuzzer: %s\n", what);
  std::abort();
}

constexpr int kAllUnescapes = UU_NORMAL | UU_SPACES | UU_PATH_SEPARATORS |
                              UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS | UU_SPOOFING_AND_CONTROL_CHARS;

std::string BytesOf(CefRefPtr<CefBinaryValue> value) {
  std::string bytes(value->GetSize(), '\0');
  if (!bytes.empty()) value->GetData(bytes.data(), bytes.size(), 0);
  return bytes;
}

std::string WithoutPadding(std::string text) {
  while (!text.empty() && text.back() == '=') text.pop_back();
  return text;
}

void CheckBase64(const std::string& bytes) {
  const CefString encoded = CefBase64Encode(bytes.data(), bytes.size());
  Check(encoded.length() == (bytes.size() + 2) / 3 * 4, "base64 of the wrong length");
  CefRefPtr<CefBinaryValue> decoded = CefBase64Decode(encoded);
  Check(decoded != nullptr, "base64 refused what it encoded");
  Check(BytesOf(decoded) == bytes, "base64 decode(encode(x)) != x");

  // Arbitrary text: refused, or the one canonical encoding of what it gave.
  if (CefRefPtr<CefBinaryValue> parsed = CefBase64Decode(CefString(bytes))) {
    const std::string parsed_bytes = BytesOf(parsed);
    const std::string again = CefBase64Encode(parsed_bytes.data(), parsed_bytes.size()).ToString();
    Check(WithoutPadding(again) == WithoutPadding(bytes), "base64 accepted a text it would not make");
  }
}

void CheckUri(const std::string& bytes, int rules, bool use_plus) {
  // Text goes in as UTF-16; bytes that are not UTF-8 are replaced on the way.
  const CefString text(bytes);
  const std::string utf8 = text.ToString();
  const CefString encoded = CefURIEncode(text, use_plus);
  const std::string encoded_text = encoded.ToString();
  // Only unreserved characters, '+' for spaces when asked, and %XX escapes.
  for (size_t i = 0; i < encoded_text.size(); ++i) {
    const char c = encoded_text[i];
    if (c == '%') {
      Check(i + 2 < encoded_text.size() && std::isxdigit(static_cast<unsigned char>(encoded_text[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(encoded_text[i + 2])),
            "URIEncode wrote a broken escape");
      i += 2;
      continue;
    }
    Check(std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-_.!~*'()").find(c) != std::string_view::npos ||
              (use_plus && c == '+'),
          "URIEncode left a reserved character");
  }
  const int decode_rules = kAllUnescapes | (use_plus ? UU_REPLACE_PLUS_WITH_SPACE : 0);
  Check(CefURIDecode(encoded, true, static_cast<cef_uri_unescape_rule_t>(decode_rules)).ToString() == utf8,
        "URIDecode(URIEncode(x)) != x");

  // Arbitrary text under arbitrary rules: no escape is undone that the rules
  // keep, so UU_NONE answers the text itself.
  Check(CefURIDecode(text, true, UU_NONE).ToString16() == text.ToString16(), "UU_NONE changed the text");
  (void)CefURIDecode(text, true, static_cast<cef_uri_unescape_rule_t>(rules));
  (void)CefURIDecode(text, false, static_cast<cef_uri_unescape_rule_t>(rules));
}

void CheckSimUrls(const std::string& first, const std::string& second) {
  const std::string normalized = korvel::sim::NormalizeUrl(first);
  Check(korvel::sim::NormalizeUrl(normalized) == normalized, "NormalizeUrl is not idempotent");
  (void)korvel::sim::SchemeOf(first);
  (void)korvel::sim::OriginOf(first);
  (void)korvel::sim::PortOf(first);
  (void)korvel::sim::HostOf(first);
  (void)korvel::sim::ResolveReference(normalized, second);
  (void)korvel::sim::ResolveReference(first, second);
  // Only file: URLs that name nothing: reading real files is not this test's business.
  (void)korvel::sim::FileUrlToPath("file://" + first);
  Check(!korvel::sim::FileUrlToPath("http://" + first).has_value(), "an http URL named a file");

  const std::string decoded = korvel::sim::PercentDecode(first);
  Check(decoded.size() <= first.size(), "percent decoding grew the text");
}

// The page of a data: URL the engine decodes itself.
std::string Body(const std::string& url) {
  const korvel::sim::SiteEntry entry = korvel::sim::ResolveUrl(url);
  Check(entry.kind == korvel::sim::SiteEntry::Kind::kPage, "a well-formed data: URL failed");
  return entry.body;
}

void CheckDataUrls(const std::string& bytes) {
  // Arbitrary headers and bodies: answered or refused, never more.
  const korvel::sim::SiteEntry any = korvel::sim::ResolveUrl("data:" + bytes);
  Check(any.kind == korvel::sim::SiteEntry::Kind::kPage || any.kind == korvel::sim::SiteEntry::Kind::kNetError,
        "a data: URL answered something other than a page or an error");

  const std::string base64 = CefBase64Encode(bytes.data(), bytes.size()).ToString();
  Check(Body("data:application/octet-stream;base64," + base64) == bytes, "base64 data: URL lost bytes");
  Check(Body("data:;base64," + CefURIEncode(base64, false).ToString()) == bytes,
        "percent-encoded base64 data: URL lost bytes");
  const std::string utf8 = CefString(bytes).ToString();
  Check(Body("data:text/plain," + CefURIEncode(utf8, false).ToString()) == utf8, "percent-encoded data: URL lost bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckBase64(bytes);
  CheckDataUrls(bytes);

  FuzzedDataProvider provider(data, size);
  const int rules = provider.ConsumeIntegralInRange(0, 63);
  const bool use_plus = provider.ConsumeBool();
  const std::string first = provider.ConsumeRandomLengthString(256);
  const std::string second = provider.ConsumeRemainingBytesAsString();
  CheckUri(first, rules, use_plus);
  CheckUri(bytes, rules, !use_plus);
  CheckSimUrls(first, second);
  CheckSimUrls(bytes, first);
  return 0;
}
