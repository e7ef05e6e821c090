#include "net_errors.h"

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

namespace korvel::webkit {
namespace {

struct ErrorMapping {
  GQuark (*domain)();
  int code;
  cef_errorcode_t result;
};

GQuark IoDomain() { return G_IO_ERROR; }
GQuark ResolverDomain() { return G_RESOLVER_ERROR; }
GQuark NetworkDomain() { return WEBKIT_NETWORK_ERROR; }
GQuark PolicyDomain() { return WEBKIT_POLICY_ERROR; }
GQuark SessionDomain() { return SOUP_SESSION_ERROR; }

// What the network stack under WebKit (libsoup over GIO) reports.
constexpr ErrorMapping kMappings[] = {
    {ResolverDomain, G_RESOLVER_ERROR_NOT_FOUND, ERR_NAME_NOT_RESOLVED},
    {ResolverDomain, G_RESOLVER_ERROR_TEMPORARY_FAILURE, ERR_NAME_NOT_RESOLVED},
    {IoDomain, G_IO_ERROR_CONNECTION_REFUSED, ERR_CONNECTION_REFUSED},
    {IoDomain, G_IO_ERROR_NOT_FOUND, ERR_FILE_NOT_FOUND},
    {IoDomain, G_IO_ERROR_PERMISSION_DENIED, ERR_ACCESS_DENIED},
    {IoDomain, G_IO_ERROR_TIMED_OUT, ERR_TIMED_OUT},
    {IoDomain, G_IO_ERROR_HOST_UNREACHABLE, ERR_ADDRESS_UNREACHABLE},
    {IoDomain, G_IO_ERROR_NETWORK_UNREACHABLE, ERR_INTERNET_DISCONNECTED},
    {IoDomain, G_IO_ERROR_CONNECTION_CLOSED, ERR_CONNECTION_CLOSED},
    {IoDomain, G_IO_ERROR_BROKEN_PIPE, ERR_CONNECTION_CLOSED},
    {IoDomain, G_IO_ERROR_CANCELLED, ERR_ABORTED},
    {SessionDomain, SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS, ERR_TOO_MANY_REDIRECTS},
    {NetworkDomain, WEBKIT_NETWORK_ERROR_CANCELLED, ERR_ABORTED},
    {NetworkDomain, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST, ERR_FILE_NOT_FOUND},
    {NetworkDomain, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, ERR_UNKNOWN_URL_SCHEME},
    // A navigation that became a download, or that a policy stopped, leaves
    // the page as it was: for the embedder it was aborted.
    {PolicyDomain, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, ERR_ABORTED},
    {PolicyDomain, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI, ERR_UNKNOWN_URL_SCHEME},
    {PolicyDomain, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT, ERR_UNSAFE_PORT},
};

// WebKit's own loader stops a chain of redirects itself (before the network
// stack would) and says so only in words, with no domain and no code.
bool IsRedirectLimit(const GError* error) {
  const gchar* domain = g_quark_to_string(error->domain);
  const bool no_domain = domain == nullptr || *domain == '\0';
  return no_domain && error->message != nullptr &&
         g_str_has_prefix(error->message, "Load cannot follow more than ") &&
         g_str_has_suffix(error->message, " redirections");
}

}  // namespace

GQuark EngineErrorDomain() { return g_quark_from_static_string("korvel-engine-error-quark"); }

cef_errorcode_t LoadErrorCode(const GError* error) {
  if (error == nullptr) return ERR_FAILED;
  if (error->domain == EngineErrorDomain()) return static_cast<cef_errorcode_t>(error->code);
  for (const ErrorMapping& mapping : kMappings) {
    if (error->domain == mapping.domain() && error->code == mapping.code) return mapping.result;
  }
  if (error->domain == G_TLS_ERROR) return ERR_SSL_PROTOCOL_ERROR;
  if (IsRedirectLimit(error)) return ERR_TOO_MANY_REDIRECTS;
  return ERR_FAILED;
}

}  // namespace korvel::webkit
