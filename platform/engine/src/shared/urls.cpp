/*
 * Splits, normalizes and resolves URLs by plain string search, without a parsed URL type.
 * SchemeLength and FindAuthority find the boundaries, and the host, port, origin and reference
 * functions build on them. Text without a scheme or authority gives an empty or zero result rather
 * than an error. Drive paths are turned into file URLs by NormalizeUrl and back into paths by
 * FileUrlToPath.
 */
#include "shared/urls.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "win32/paths.h"

namespace engine {
namespace {

// std::tolower is undefined for negative values, so the char goes through unsigned char first.
char LowerAscii(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), LowerAscii);
  return text;
}

// The separator is required: "Z:\a" and "Z:/a" match, "Z:" and "Z:a" do not. Callers test this as
// well as the scheme, because "Z:" also reads as a scheme of one letter.
bool IsDrivePath(const std::string& text) {
  return text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
         (text[2] == '\\' || text[2] == '/');
}

// The length of the scheme, or 0 when `text` does not start with one.
size_t SchemeLength(const std::string& text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ':') return i;
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return 0;
  }
  return 0;
}

bool IsHttp(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

std::string FileUrlFromDrivePath(const std::string& path) {
  std::string url = "file:///";
  url += static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  url += ':';
  for (size_t i = 2; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '\\') {
      url += '/';
    } else if (c == ' ') {
      url += "%20";
    } else if (c == '#' || c == '?' || c == '%') {
      static const char kHex[] = "0123456789ABCDEF";
      url += '%';
      // High half first: '#' is 0x23, giving "%23".
      url += kHex[static_cast<unsigned char>(c) >> 4];
      url += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      url += c;
    }
  }
  return url;
}

// A half-open range of offsets into the URL it was found in; a change of length before `end` makes
// it stale.
struct Authority {
  size_t begin = 0;  // After "//".
  size_t end = 0;    // The start of the path, query or fragment.
};

std::optional<Authority> FindAuthority(const std::string& url) {
  const size_t scheme = SchemeLength(url);
  if (scheme == 0 || url.compare(scheme, 3, "://") != 0) return std::nullopt;
  Authority authority;
  authority.begin = scheme + 3;
  authority.end = url.find_first_of("/?#", authority.begin);
  if (authority.end == std::string::npos) authority.end = url.size();
  return authority;
}

// The host and port part of the authority, without user information.
std::string HostAndPort(const std::string& url) {
  const std::optional<Authority> authority = FindAuthority(url);
  if (!authority) return {};
  std::string text = url.substr(authority->begin, authority->end - authority->begin);
  // The last '@' counts, so an '@' within the user information does not end up in the host.
  const size_t at = text.rfind('@');
  return at == std::string::npos ? text : text.substr(at + 1);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string NormalizeUrl(const std::string& input) {
  const size_t first = input.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = input.find_last_not_of(" \t\r\n");
  std::string text = input.substr(first, last - first + 1);
  // Must come before the scheme test, which would take the drive letter for a scheme.
  if (IsDrivePath(text)) return FileUrlFromDrivePath(text);
  size_t scheme_length = SchemeLength(text);
  if (scheme_length == 0) {
    text = "http://" + text;
    // The length of the "http" just added, so the text goes through the same steps as one typed
    // with a scheme.
    scheme_length = 4;
  }
  const std::string scheme = Lower(text.substr(0, scheme_length));
  // Lower-casing keeps the length, so the offsets after the scheme stay right.
  text.replace(0, scheme_length, scheme);
  if (!IsHttp(scheme)) return text;
  const std::optional<Authority> authority = FindAuthority(text);
  if (!authority) return text;
  std::transform(text.begin() + static_cast<std::ptrdiff_t>(authority->begin),
                 text.begin() + static_cast<std::ptrdiff_t>(authority->end),
                 text.begin() + static_cast<std::ptrdiff_t>(authority->begin), LowerAscii);
  if (authority->end == text.size() || text[authority->end] != '/') text.insert(authority->end, "/");
  return text;
}

std::string SchemeOf(const std::string& url) { return Lower(url.substr(0, SchemeLength(url))); }

// Compares exactly, so the scheme must be lower-case already, as SchemeOf returns it.
bool IsLoadableScheme(const std::string& scheme) {
  static constexpr std::array<std::string_view, 8> kSchemes = {"http",  "https",  "file",     "data",
                                                               "about", "chrome", "devtools", "chrome-devtools"};
  return std::find(kSchemes.begin(), kSchemes.end(), scheme) != kSchemes.end();
}

std::string HostOf(const std::string& url) {
  const std::string host_port = HostAndPort(url);
  // An IPv6 literal holds colons itself, so it is cut at its bracket: "[::1]:80" gives "[::1]".
  // Without a closing bracket the whole text is returned.
  if (!host_port.empty() && host_port.front() == '[') {
    const size_t close = host_port.find(']');
    return close == std::string::npos ? host_port : host_port.substr(0, close + 1);
  }
  return host_port.substr(0, host_port.find(':'));
}

int PortOf(const std::string& url) {
  const std::string host_port = HostAndPort(url);
  const size_t colon = host_port.rfind(':');
  const size_t bracket = host_port.rfind(']');
  // Only a colon behind the last ']' starts a port, so "[::1]" has none. A colon with nothing
  // after it falls through to the scheme's default.
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket) &&
      colon + 1 < host_port.size()) {
    int port = 0;
    for (size_t i = colon + 1; i < host_port.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(host_port[i])) || port > 65535) return 0;
      port = port * 10 + (host_port[i] - '0');
    }
    return port;
  }
  const std::string scheme = SchemeOf(url);
  return scheme == "https" ? 443 : scheme == "http" ? 80 : 0;
}

std::string OriginOf(const std::string& url) {
  const std::string scheme = SchemeOf(url);
  if (!IsHttp(scheme)) return {};
  const int port = PortOf(url);
  const bool default_port = (scheme == "https" && port == 443) || (scheme == "http" && port == 80);
  return scheme + "://" + HostOf(url) + (default_port ? "" : ":" + std::to_string(port));
}

std::string ResolveReference(const std::string& base, const std::string& reference) {
  // An empty reference means the base document itself, without its fragment.
  if (reference.empty()) return base.substr(0, base.find('#'));
  if (SchemeLength(reference) != 0 || IsDrivePath(reference)) return NormalizeUrl(reference);
  const std::optional<Authority> authority = FindAuthority(base);
  if (!authority) return {};  // data:, about: and the like have no base.
  const std::string scheme = SchemeOf(base);
  // "//other/x" takes only the scheme of the base.
  if (reference.starts_with("//")) return NormalizeUrl(scheme + ":" + reference);
  const std::string root = base.substr(0, authority->end);
  if (reference.front() == '/') return root + reference;
  if (reference.front() == '?' || reference.front() == '#') {
    return base.substr(0, base.find_first_of(reference.front() == '?' ? "?#" : "#")) + reference;
  }
  std::string path = base.substr(authority->end);
  // The query goes first, because a slash inside it would otherwise be taken for the last one of
  // the path.
  path = path.substr(0, path.find_first_of("?#"));
  // Keeps the directory with its slash. Without a slash, npos + 1 wraps to 0 and the path becomes
  // empty.
  path = path.substr(0, path.rfind('/') + 1);
  if (path.empty()) path = "/";
  // Dot segments of the reference.
  std::string joined = path + reference;
  // `joined` starts with '/', and each segment carries its leading slash. Base path "/a/b/c" with
  // "../d" gives "/a/b/../d": "/a" and "/b" are added, "/.." removes "/b", and "/d" makes "/a/d".
  std::string result;
  size_t position = 0;
  while (position < joined.size()) {
    size_t next = joined.find('/', position + 1);
    if (next == std::string::npos) next = joined.size();
    const std::string segment = joined.substr(position, next - position);
    if (segment == "/..") {
      const size_t cut = result.rfind('/');
      // Going above the root leaves the result empty rather than failing.
      result.erase(cut == std::string::npos ? 0 : cut);
      // A final ".." names a directory, so "/a/b/.." ends as "/a/" and not "/a".
      if (next == joined.size()) result += '/';
    } else if (segment == "/.") {
      if (next == joined.size()) result += '/';
    } else {
      result += segment;
    }
    position = next;
  }
  return root + result;
}

std::string PercentDecode(const std::string& text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A '%' without two hex digits after it is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded += static_cast<char>(high * 16 + low);
        // Together with the loop's own step this passes the whole escape, so decoded text is not
        // decoded again: "%2520" gives "%20".
        i += 2;
        continue;
      }
    }
    decoded += text[i];
  }
  return decoded;
}

std::optional<std::string> FileUrlToPath(const std::string& url) {
  if (SchemeOf(url) != "file") return std::nullopt;
  // Skips "file:", five characters.
  std::string rest = url.substr(5);
  if (!rest.starts_with("//")) return std::nullopt;
  rest = rest.substr(2);
  const size_t slash = rest.find('/');
  const std::string host = slash == std::string::npos ? rest : rest.substr(0, slash);
  if (!host.empty() && Lower(host) != "localhost") return std::nullopt;
  std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
  // Query and fragment are cut before decoding, so an escaped "%3F" stays part of the file name.
  path = PercentDecode(path.substr(0, path.find_first_of("?#")));
  // "/Z:/dir/file" is a drive path; anything else is already POSIX.
  if (path.size() >= 3 && path[0] == '/' && std::isalpha(static_cast<unsigned char>(path[1])) && path[2] == ':') {
    return win32::ToPosixPath(win32::Utf8ToWide(path.substr(1)));
  }
  return path;
}

}  // namespace engine
