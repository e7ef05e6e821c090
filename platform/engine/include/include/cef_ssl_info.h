// What the engine knows about a connection's certificate.
#pragma once

#include "include/cef_base.h"
#include "include/cef_x509_certificate.h"
#include "include/internal/cef_browser_enums.h"

class CefSSLInfo : public virtual CefBaseRefCounted {
 public:
  // Called to get the conditions found in the certificate.
  virtual cef_cert_status_t GetCertStatus() = 0;
  // Called to get the server's certificate (null when there is none).
  virtual CefRefPtr<CefX509Certificate> GetX509Certificate() = 0;
};

// Whether `status` holds a condition that makes the certificate an error (as
// opposed to informational bits such as CERT_STATUS_IS_EV).
inline bool CefIsCertStatusError(cef_cert_status_t status) {
  constexpr std::uint32_t kErrorBits = (CERT_STATUS_LAST_ERROR << 1) - CERT_STATUS_FIRST_ERROR;
  return (static_cast<std::uint32_t>(status) & kErrorBits) != 0;
}
