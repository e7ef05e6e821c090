// The few GnuTLS functions certificates are read with, opened when the first
// certificate is read rather than loaded with the program: most starts show
// no certificate at all.
#pragma once

#include <gnutls/x509.h>

namespace korvel::webkit {

struct GnuTlsFunctions {
  decltype(&gnutls_x509_crt_init) crt_init;
  decltype(&gnutls_x509_crt_deinit) crt_deinit;
  decltype(&gnutls_x509_crt_import) crt_import;
  decltype(&gnutls_x509_crt_get_serial) crt_get_serial;
  decltype(&gnutls_x509_crt_get_dn_by_oid) crt_get_dn_by_oid;
  decltype(&gnutls_x509_crt_get_issuer_dn_by_oid) crt_get_issuer_dn_by_oid;
  decltype(&gnutls_x509_crt_get_activation_time) crt_get_activation_time;
  decltype(&gnutls_x509_crt_get_expiration_time) crt_get_expiration_time;
};

// The functions, or null (said once on standard error) when the library or
// one of them cannot be found. Any thread.
const GnuTlsFunctions* GnuTls();

}  // namespace korvel::webkit
