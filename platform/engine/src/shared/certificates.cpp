// Certificates and connection information built from their fields.
#include "engine/certificates.h"

#include <utility>

namespace engine {
namespace {

// Builds one CefString from each string and keeps the order.
std::vector<CefString> ToCefStrings(const std::vector<std::string>& values) {
  return std::vector<CefString>(values.begin(), values.end());
}

// The length is passed along, so zero bytes inside a DER encoding do not cut it short.
CefRefPtr<CefBinaryValue> Bytes(const std::string& bytes) { return CefBinaryValue::Create(bytes.data(), bytes.size()); }

// The fields are fixed at construction, so the getters need no lock.
class Principal : public CefX509CertPrincipal {
 public:
  explicit Principal(PrincipalFields fields) : fields_(std::move(fields)) {}

  CefString GetDisplayName() override {
    // Falls back step by step: with no common name and the organizations "Example" and "Other",
    // the display name is "Example". If all three sources are empty, so is the name.
    if (!fields_.common_name.empty()) return fields_.common_name;
    if (!fields_.organization_names.empty()) return fields_.organization_names.front();
    if (!fields_.organization_unit_names.empty()) return fields_.organization_unit_names.front();
    return CefString();
  }
  CefString GetCommonName() override { return fields_.common_name; }
  CefString GetLocalityName() override { return fields_.locality_name; }
  CefString GetStateOrProvinceName() override { return fields_.state_or_province_name; }
  CefString GetCountryName() override { return fields_.country_name; }
  void GetStreetAddresses(std::vector<CefString>& addresses) override {
    // Replaces whatever the caller's list held; the other list getters do the same.
    addresses = ToCefStrings(fields_.street_addresses);
  }
  void GetOrganizationNames(std::vector<CefString>& names) override { names = ToCefStrings(fields_.organization_names); }
  void GetOrganizationUnitNames(std::vector<CefString>& names) override {
    names = ToCefStrings(fields_.organization_unit_names);
  }
  void GetDomainComponents(std::vector<CefString>& components) override {
    components = ToCefStrings(fields_.domain_components);
  }

 private:
  const PrincipalFields fields_;
  IMPLEMENT_REFCOUNTING(Principal);
};

// Serves a certificate's fields as they were given; nothing is parsed, and DER and PEM are not
// checked against each other.
class Certificate : public CefX509Certificate {
 public:
  explicit Certificate(const CertificateFields& fields) : fields_(fields) {
    // The principals are made once here, so repeated calls hand out the same object. A missing
    // subject or issuer stays null.
    if (fields.subject) subject_ = new Principal(*fields.subject);
    if (fields.issuer) issuer_ = new Principal(*fields.issuer);
  }

  CefRefPtr<CefX509CertPrincipal> GetSubject() override { return subject_; }
  CefRefPtr<CefX509CertPrincipal> GetIssuer() override { return issuer_; }
  CefRefPtr<CefBinaryValue> GetSerialNumber() override {
    // Null means that the field is absent. Bytes that are present are wrapped in a new value on
    // each call, as for the DER and PEM getters.
    return fields_.serial_number ? Bytes(*fields_.serial_number) : nullptr;
  }
  CefTime GetValidStart() override { return fields_.valid_start; }
  CefTime GetValidExpiry() override { return fields_.valid_expiry; }
  CefRefPtr<CefBinaryValue> GetDEREncoded() override { return fields_.der ? Bytes(*fields_.der) : nullptr; }
  CefRefPtr<CefBinaryValue> GetPEMEncoded() override { return fields_.pem ? Bytes(*fields_.pem) : nullptr; }
  // The DER count stands for the PEM chain too, because MakeCertificate turns down chains of
  // unequal length.
  size_t GetIssuerChainSize() override { return fields_.issuer_chain_der.size(); }
  void GetDEREncodedIssuerChain(IssuerChainBinaryList& chain) override { chain = Chain(fields_.issuer_chain_der); }
  void GetPEMEncodedIssuerChain(IssuerChainBinaryList& chain) override { chain = Chain(fields_.issuer_chain_pem); }

 private:
  // Keeps the order of the encodings, so the same index in the DER and the PEM result refers to
  // the same position in the given chains.
  static IssuerChainBinaryList Chain(const std::vector<std::string>& encodings) {
    IssuerChainBinaryList chain;
    for (const std::string& encoding : encodings) chain.push_back(Bytes(encoding));
    return chain;
  }

  // An own copy, so the caller's CertificateFields may go away after construction.
  const CertificateFields fields_;
  CefRefPtr<CefX509CertPrincipal> subject_;
  CefRefPtr<CefX509CertPrincipal> issuer_;
  IMPLEMENT_REFCOUNTING(Certificate);
};

// Pairs a certificate status with the certificate it belongs to; neither changes after
// construction.
class SSLInfo : public CefSSLInfo {
 public:
  SSLInfo(cef_cert_status_t status, CefRefPtr<CefX509Certificate> certificate)
      : status_(status), certificate_(std::move(certificate)) {}
  cef_cert_status_t GetCertStatus() override { return status_; }
  CefRefPtr<CefX509Certificate> GetX509Certificate() override { return certificate_; }

 private:
  const cef_cert_status_t status_;
  const CefRefPtr<CefX509Certificate> certificate_;
  IMPLEMENT_REFCOUNTING(SSLInfo);
};

}  // namespace

CefRefPtr<CefX509Certificate> MakeCertificate(const CertificateFields& fields) {
  // Two DER entries with one PEM entry give null, for example. Two empty chains match and are
  // accepted.
  if (fields.issuer_chain_der.size() != fields.issuer_chain_pem.size()) return nullptr;
  return new Certificate(fields);
}

// The certificate is not checked, so a null one comes back as null from GetX509Certificate().
CefRefPtr<CefSSLInfo> MakeSSLInfo(cef_cert_status_t status, CefRefPtr<CefX509Certificate> certificate) {
  return new SSLInfo(status, std::move(certificate));
}

}  // namespace engine
