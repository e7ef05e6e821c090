// Reads back the generated pages a frame loaded as data: URIs.
#pragma once

#include <string>

#include "include/cef_parser.h"

namespace browser_test {

// The document of a "data:<type>;base64,<percent-encoded>" URI; empty when
// `uri` is not one.
inline std::string DecodeDataUri(const std::string& uri) {
  const std::string marker = ";base64,";
  const size_t at = uri.find(marker);
  if (uri.rfind("data:", 0) != 0 || at == std::string::npos) return {};
  std::string base64;
  const std::string encoded = uri.substr(at + marker.size());
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%' && i + 2 < encoded.size()) {
      base64 += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      base64 += encoded[i];
    }
  }
  CefRefPtr<CefBinaryValue> bytes = CefBase64Decode(base64);
  if (!bytes) return {};
  std::string text(bytes->GetSize(), '\0');
  if (!text.empty()) bytes->GetData(text.data(), text.size(), 0);
  return text;
}

// The load-failure page for `escaped_url`, the error line and the optional
// fragment after it, as the frame should show it.
inline std::string ErrorPage(const std::string& escaped_url, const std::string& error_line,
                             const std::string& other_info) {
  std::string page =
      "<html><head><title>Page failed to load</title></head><body bgcolor=\"white\">"
      "<h3>Page failed to load.</h3>URL: <a href=\"" +
      escaped_url + "\">" + escaped_url + "</a><br/>Error: " + error_line;
  if (!other_info.empty()) page += "<br/>" + other_info;
  return page + "</body></html>";
}

}  // namespace browser_test
