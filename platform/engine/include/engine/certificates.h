// Korvel extension: certificates and connection information built from their
// fields. Every engine backend reports certificates through these objects,
// and tests build their own to hand to the simulated engine.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "include/cef_ssl_info.h"
#include "include/cef_x509_certificate.h"

namespace engine {

struct PrincipalFields {
  std::string common_name;
  std::vector<std::string> organization_names;
  std::vector<std::string> organization_unit_names;
  std::string locality_name;
  std::string state_or_province_name;
  std::string country_name;
  std::vector<std::string> street_addresses;
  std::vector<std::string> domain_components;
};

// Every optional member left empty is absent from the certificate (its
// getter answers null). Byte strings hold raw bytes.
struct CertificateFields {
  std::optional<PrincipalFields> subject;
  std::optional<PrincipalFields> issuer;
  std::optional<std::string> serial_number;
  CefTime valid_start;
  CefTime valid_expiry;
  std::optional<std::string> der;
  std::optional<std::string> pem;
  // The issuers, nearest first: DER and PEM encodings, one entry each.
  std::vector<std::string> issuer_chain_der;
  std::vector<std::string> issuer_chain_pem;
};

// A certificate as the engine reports it. The display name of a principal is
// its common name, else its first organization, else its first unit. Null
// when the two issuer-chain lists differ in length.
CefRefPtr<CefX509Certificate> MakeCertificate(const CertificateFields& fields);
// Connection information with `status` and `certificate` (may be null).
CefRefPtr<CefSSLInfo> MakeSSLInfo(cef_cert_status_t status, CefRefPtr<CefX509Certificate> certificate);

}  // namespace engine
