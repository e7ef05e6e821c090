// Addresses whose documents a web page may not open: local files, and
// documents made up of the address itself (data:, javascript:), which would
// run as a page of their own with nothing to say where they came from. The
// program opens such addresses itself (its error pages, the new-tab page);
// a page's window, link or redirect never does.
#pragma once

#include <string>

namespace client {

// `url`'s scheme in lower case, after the spaces and control characters the
// engine skips before an address; empty when there is none.
inline std::string LowerSchemeOf(const std::string& url) {
  size_t start = 0;
  while (start < url.size() && static_cast<unsigned char>(url[start]) <= ' ') ++start;
  const size_t colon = url.find(':', start);
  if (colon == std::string::npos) return std::string();
  std::string scheme;
  for (size_t i = start; i < colon; ++i) {
    const char c = url[i];
    // Tabs and line breaks inside the scheme are dropped by URL parsing.
    if (c == '\t' || c == '\n' || c == '\r') continue;
    scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return scheme;
}

// A file: or data: address: a document of its own wherever it loads.
inline bool IsLocalOrDataUrl(const std::string& url) {
  const std::string scheme = LowerSchemeOf(url);
  return scheme == "file" || scheme == "data";
}

// One of those, or a javascript: address, which in a window of its own runs
// with nothing of the page's around it.
inline bool IsLocalDocumentUrl(const std::string& url) {
  return IsLocalOrDataUrl(url) || LowerSchemeOf(url) == "javascript";
}

}  // namespace client
