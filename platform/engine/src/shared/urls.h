// URL handling every engine backend shares: the engine speaks of local files
// in the Windows form (file:///Z:/...), whatever the backend loads them from.
#pragma once

#include <optional>
#include <string>

namespace engine {

// What the engine makes of typed or given text: drive paths (Z:\a b.htm)
// become file URLs (file:///Z:/a%20b.htm), text without a scheme gets
// "http://", the scheme and an http(s) host are lower-cased and an empty
// http(s) path becomes "/".
std::string NormalizeUrl(const std::string& text);
// The lower-case scheme, without ':'; empty when there is none.
std::string SchemeOf(const std::string& url);
// Whether the engine loads URLs of `scheme` itself.
bool IsLoadableScheme(const std::string& scheme);
// "https://host:port" of an http(s) URL; empty for other URLs.
std::string OriginOf(const std::string& url);
std::string HostOf(const std::string& url);
int PortOf(const std::string& url);
// `reference` resolved against `base`.
std::string ResolveReference(const std::string& base, const std::string& reference);
// Percent-decodes `text` (bytes, no UTF-8 checking).
std::string PercentDecode(const std::string& text);
// The POSIX path of a file URL (Z: is /); nothing for other drives or hosts.
std::optional<std::string> FileUrlToPath(const std::string& url);

}  // namespace engine
