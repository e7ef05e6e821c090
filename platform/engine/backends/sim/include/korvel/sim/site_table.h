// Korvel extension for tests: what the sim engine's "network" answers. A test
// fills the table with URLs and their outcomes; a navigation to a URL in the
// table gets that outcome. Without an entry, data: URLs are decoded, file:
// URLs and drive paths read the file (Z:\ is /, other drives are missing),
// about:, chrome: and devtools: URLs give built-in pages, and every other
// URL of a loadable scheme fails with ERR_NAME_NOT_RESOLVED as on a machine
// without network. URLs are compared after the engine's own normalisation
// (lower-case scheme and host, "/" as the empty path).
#pragma once

#include <string>

#include "include/cef_x509_certificate.h"
#include "include/internal/cef_browser_enums.h"

namespace korvel::sim {

struct AuthRequirement {
  bool is_proxy = false;
  std::string realm = "Restricted";
  std::string scheme = "basic";
};

struct SiteEntry {
  enum class Kind {
    kPage,              // `body` with `status` and `mime_type`.
    kNetError,          // Fails with `error` and `error_text`.
    kCertificateError,  // Certificate error `error`; the page loads only if the
                        // request handler continues the request.
    kAuthChallenge,     // Asks for credentials; the page loads once they come.
    kDownload,          // `body` is downloaded as `suggested_name`.
  };

  Kind kind = Kind::kPage;
  std::string body;
  int status = 200;
  std::string mime_type = "text/html";
  cef_errorcode_t error = ERR_NONE;
  std::string error_text;
  CefRefPtr<CefX509Certificate> certificate;
  cef_cert_status_t cert_status = CERT_STATUS_NONE;
  AuthRequirement auth;
  std::string suggested_name;

  static SiteEntry Page(std::string html, int status = 200);
  // `text` defaults to "net::" followed by the error's name.
  static SiteEntry NetError(cef_errorcode_t error, std::string text = {});
  static SiteEntry CertificateError(cef_errorcode_t error, CefRefPtr<CefX509Certificate> certificate,
                                    cef_cert_status_t status, std::string html);
  static SiteEntry AuthChallenge(AuthRequirement auth, std::string html);
  static SiteEntry Download(std::string suggested_name, std::string bytes,
                            std::string mime_type = "application/octet-stream");
};

// Adds or replaces the entry of `url`.
void SetSite(const std::string& url, SiteEntry entry);
void ClearSites();

// The engine's name of a net error ("ERR_NAME_NOT_RESOLVED"), "UNKNOWN" for
// codes it does not name.
std::string NetErrorName(int error);

}  // namespace korvel::sim
