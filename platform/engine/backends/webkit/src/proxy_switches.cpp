/*
 * Turns the proxy switches of the global command line into the network proxy settings of a
 * context's website data manager. --no-proxy-server is looked at first and wins over
 * --proxy-server; the bypass list is read only once the proxy rules have parsed. Parsing is all or
 * nothing: one unreadable entry rejects the whole rule text, and the manager's settings are then
 * left untouched.
 */
#include "proxy_switches.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "include/cef_command_line.h"

namespace korvel::webkit {
namespace {

constexpr char kNoProxySwitch[] = "no-proxy-server";
constexpr char kProxySwitch[] = "proxy-server";
constexpr char kBypassSwitch[] = "proxy-bypass-list";

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Cuts at any single character of `separators`, trims each piece and drops the empty ones: "a;
// ;b," cut at ";," gives "a" and "b".
std::vector<std::string> Split(const std::string& text, const std::string& separators) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The last piece ends at text.size(), which makes start size + 1 and ends the loop; a trailing
  // separator only adds an empty piece, which is dropped.
  while (start <= text.size()) {
    size_t end = text.find_first_of(separators, start);
    if (end == std::string::npos) end = text.size();
    std::string part = Trim(text.substr(start, end - start));
    if (!part.empty()) parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

// "host:port" means an HTTP proxy; a URI must name a host.
std::optional<std::string> ProxyUri(const std::string& text) {
  const std::string uri = text.find("://") == std::string::npos ? "http://" + text : text;
  GUri* parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (parsed == nullptr) return std::nullopt;
  const gchar* host = g_uri_get_host(parsed);
  const bool has_host = host != nullptr && *host != '\0';
  g_uri_unref(parsed);
  if (!has_host) return std::nullopt;
  return uri;
}

// ParseRules fills one member or the other: default_uri for a lone bare proxy, by_scheme for
// scheme=proxy entries in the order given.
struct ProxyRules {
  std::string default_uri;
  std::vector<std::pair<std::string, std::string>> by_scheme;
};

std::optional<ProxyRules> ParseRules(const std::string& text) {
  ProxyRules rules;
  const std::vector<std::string> entries = Split(text, ";");
  if (entries.empty()) return std::nullopt;
  for (const std::string& entry : entries) {
    const size_t equals = entry.find('=');
    if (equals == std::string::npos) {
      // A bare proxy serves every scheme; it is only meaningful alone.
      if (entries.size() != 1) return std::nullopt;
      std::optional<std::string> uri = ProxyUri(entry);
      if (!uri) return std::nullopt;
      rules.default_uri = *uri;
      continue;
    }
    const std::string scheme = Trim(entry.substr(0, equals));
    std::optional<std::string> uri = ProxyUri(Trim(entry.substr(equals + 1)));
    if (scheme.empty() || !uri) return std::nullopt;
    rules.by_scheme.emplace_back(scheme, *uri);
  }
  return rules;
}

}  // namespace

void ApplyProxySwitches(WebKitWebContext* context) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::GetGlobalCommandLine();
  if (context == nullptr || !command_line) return;
  WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(context);
  if (command_line->HasSwitch(kNoProxySwitch)) {
    webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_NO_PROXY, nullptr);
    return;
  }
  if (!command_line->HasSwitch(kProxySwitch)) return;
  const std::string text = command_line->GetSwitchValue(kProxySwitch).ToString();
  const std::optional<ProxyRules> rules = ParseRules(text);
  if (!rules) {
    std::fprintf(stderr,
                 "korvel: --%s=\"%s\" names no proxy (give host:port, scheme://host:port or "
                 "scheme=proxy;...); the system's proxy settings apply\n",
                 kProxySwitch, text.c_str());
    return;
  }
  std::vector<std::string> bypass = Split(command_line->GetSwitchValue(kBypassSwitch).ToString(), ";,");
  // These pointers borrow from the strings in `bypass`, which must stay unchanged until the
  // settings are made. The closing null marks the end of the array for WebKit.
  std::vector<const gchar*> ignore_hosts;
  for (const std::string& host : bypass) ignore_hosts.push_back(host.c_str());
  ignore_hosts.push_back(nullptr);
  WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(
      rules->default_uri.empty() ? nullptr : rules->default_uri.c_str(), ignore_hosts.data());
  for (const auto& [scheme, uri] : rules->by_scheme) {
    webkit_network_proxy_settings_add_proxy_for_scheme(settings, scheme.c_str(), uri.c_str());
  }
  webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
  webkit_network_proxy_settings_free(settings);
}

}  // namespace korvel::webkit
