/*
 * Translates addresses between the file URLs the engine reports and those WebKit loads. In both
 * directions the path goes through a filename conversion, while the query and fragment are carried
 * round it and put back at the end. When a conversion fails, the address is returned unconverted
 * instead of being dropped.
 */
#include "addresses.h"

#include "shared/urls.h"
#include "win32/paths.h"

namespace korvel::webkit {
namespace {

// The query and fragment of a file URL, which path conversions drop.
std::string::size_type TailOf(const std::string& url) {
  const std::string::size_type after_scheme = url.find(':');
  return url.find_first_of("?#", after_scheme == std::string::npos ? 0 : after_scheme);
}

std::string TailText(const std::string& url) {
  const std::string::size_type tail = TailOf(url);
  return tail == std::string::npos ? std::string() : url.substr(tail);
}

}  // namespace

std::string ToWebKitUri(const std::string& url) {
  const std::string normal = engine::NormalizeUrl(url);
  const std::optional<std::string> path = engine::FileUrlToPath(normal);
  if (!path) return normal;
  gchar* uri = g_filename_to_uri(path->c_str(), nullptr, nullptr);
  if (uri == nullptr) return normal;
  std::string result = uri;
  g_free(uri);
  return result + TailText(normal);
}

std::string FromWebKitUri(const std::string& uri) {
  if (engine::SchemeOf(uri) != "file") return uri;
  const std::string::size_type tail = TailOf(uri);
  // With no tail, npos makes substr take the whole URI.
  gchar* path = g_filename_from_uri(uri.substr(0, tail).c_str(), nullptr, nullptr);
  if (path == nullptr) return uri;
  const std::wstring windows_path = win32::ToWindowsPath(path);
  g_free(path);
  return engine::NormalizeUrl(win32::WideToUtf8(windows_path)) + TailText(uri);
}

std::string ViewAddress(WebKitWebView* view) {
  const gchar* uri = webkit_web_view_get_uri(view);
  return uri != nullptr ? FromWebKitUri(uri) : std::string();
}

}  // namespace korvel::webkit
