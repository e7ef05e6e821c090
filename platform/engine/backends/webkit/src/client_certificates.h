// Client certificates: the candidates come from a folder of the user's own,
// as WebKit has no certificate store to offer.
//
// The folder is $XDG_DATA_HOME/korvel/client-certificates (XDG_DATA_HOME
// unset or not absolute: ~/.local/share). Each candidate is one of
//   NAME.p12 or NAME.pfx   a PKCS#12 file without a password, or
//   NAME.pem or NAME.crt   a PEM certificate with its private key in the
//                          same file or beside it in NAME.key.
// Candidates are offered in the order of their file names; files that
// cannot be used are named on standard error and left out.
#pragma once

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "include/cef_x509_certificate.h"
#include "webkit_browser.h"

namespace korvel::webkit {

struct ClientCertificate {
  CefRefPtr<CefX509Certificate> certificate;
  GTlsCertificate* tls = nullptr;  // Owned: with its private key.
};

// The folder candidates are read from.
std::string ClientCertificateFolder();
// The usable candidates in `folder`; the caller unrefs each `tls`.
std::vector<ClientCertificate> LoadClientCertificates(const std::string& folder);

// Asks OnSelectClientCertificate (UI thread) and answers `request` with the
// choice: the first candidate when the handler leaves it to the engine, no
// certificate when it picks none.
void AskClientCertificate(const CefRefPtr<WebKitBrowser>& browser, WebKitAuthenticationRequest* request);

}  // namespace korvel::webkit
