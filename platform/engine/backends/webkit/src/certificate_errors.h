// Server certificates WebKit finds invalid, put to the embedder as the
// engine's certificate errors.
#pragma once

#include <gio/gio.h>

#include "include/internal/cef_browser_enums.h"
#include "webkit_browser.h"

namespace korvel::webkit {

// The engine's status bits for GIO's verification flags.
cef_cert_status_t CertStatusOf(GTlsCertificateFlags flags);
// The one error a load with `flags` reports: the gravest condition found.
cef_errorcode_t CertErrorOf(GTlsCertificateFlags flags);

// Connects the view's TLS-error signal to `browser`: OnCertificateError on
// the UI thread; allowed, the certificate is accepted for its host and the
// address loaded again; refused, the load fails with the certificate error.
void ConnectCertificateSignals(const CefRefPtr<WebKitBrowser>& browser);

}  // namespace korvel::webkit
