// Certificates GIO hands over (a server's, or one read from a file) as the
// engine reports them.
#pragma once

#include <gio/gio.h>

#include "include/cef_x509_certificate.h"

namespace korvel::webkit {

// The engine's view of `certificate` and the issuers GIO chained to it.
// Names, serial number and validity come from the certificate's DER; when
// that does not parse, only the encodings are reported. Null for null.
CefRefPtr<CefX509Certificate> CertificateFromTls(GTlsCertificate* certificate);

}  // namespace korvel::webkit
