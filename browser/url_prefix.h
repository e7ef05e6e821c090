// Byte-wise, case-sensitive prefix tests on UTF-8 URLs.
#pragma once

#include <string>

namespace client {

// URLs of this scheme are handed to the operating system's registered handler.
inline constexpr char kExternalProtocolPrefix[] = "spotify:";

inline bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

inline bool IsExternalProtocolUrl(const std::string& url) {
  return StartsWith(url, kExternalProtocolPrefix);
}

}  // namespace client
