// Certificates and connection information built from a test's description.
#include "korvel/sim/certificate.h"

#include <utility>

namespace korvel::sim {
namespace {

// Wraps plain description structs in the CEF certificate interfaces so that handlers under test
// read fixed data. MakeCertificate copies a spec into a Certificate, which builds a Principal for
// the subject and the issuer where the spec has one, and MakeSSLInfo pairs such a certificate with
// a status. The specs are const after construction, so getters only read. Strings and bytes are
// converted anew on each call.
std::vector<CefString> ToCefStrings(const std::vector<std::string>& values) {
  return std::vector<CefString>(values.begin(), values.end());
}

CefRefPtr<CefBinaryValue> Bytes(const std::string& bytes) { return CefBinaryValue::Create(bytes.data(), bytes.size()); }

class Principal : public CefX509CertPrincipal {
 public:
  explicit Principal(PrincipalSpec spec) : spec_(std::move(spec)) {}

  CefString GetDisplayName() override {
    // The first source that has an entry wins: common name, then organization, then organizational
    // unit. With no common name and organizations {"Org A", "Org B"} the result is "Org A". The
    // lists are tested for having an entry, not for its text, so an empty first organization name
    // is returned as it is.
    if (!spec_.common_name.empty()) return spec_.common_name;
    if (!spec_.organization_names.empty()) return spec_.organization_names.front();
    if (!spec_.organization_unit_names.empty()) return spec_.organization_unit_names.front();
    return CefString();
  }
  CefString GetCommonName() override { return spec_.common_name; }
  CefString GetLocalityName() override { return spec_.locality_name; }
  CefString GetStateOrProvinceName() override { return spec_.state_or_province_name; }
  CefString GetCountryName() override { return spec_.country_name; }
  void GetStreetAddresses(std::vector<CefString>& addresses) override {
    addresses = ToCefStrings(spec_.street_addresses);
  }
  void GetOrganizationNames(std::vector<CefString>& names) override { names = ToCefStrings(spec_.organization_names); }
  void GetOrganizationUnitNames(std::vector<CefString>& names) override {
    names = ToCefStrings(spec_.organization_unit_names);
  }
  void GetDomainComponents(std::vector<CefString>& components) override {
    components = ToCefStrings(spec_.domain_components);
  }

 private:
  const PrincipalSpec spec_;
  IMPLEMENT_REFCOUNTING(Principal);
};

class Certificate : public CefX509Certificate {
 public:
  explicit Certificate(const CertificateSpec& spec) : spec_(spec) {
    // An absent subject or issuer leaves the pointer null, and GetSubject or GetIssuer then
    // returns null.
    if (spec.subject) subject_ = new Principal(*spec.subject);
    if (spec.issuer) issuer_ = new Principal(*spec.issuer);
  }

  CefRefPtr<CefX509CertPrincipal> GetSubject() override { return subject_; }
  CefRefPtr<CefX509CertPrincipal> GetIssuer() override { return issuer_; }
  CefRefPtr<CefBinaryValue> GetSerialNumber() override {
    // An unset field gives null, while a field set to an empty string still goes through Bytes.
    // The DER and PEM getters make the same distinction.
    return spec_.serial_number ? Bytes(*spec_.serial_number) : nullptr;
  }
  CefTime GetValidStart() override { return spec_.valid_start; }
  CefTime GetValidExpiry() override { return spec_.valid_expiry; }
  CefRefPtr<CefBinaryValue> GetDEREncoded() override { return spec_.der ? Bytes(*spec_.der) : nullptr; }
  CefRefPtr<CefBinaryValue> GetPEMEncoded() override { return spec_.pem ? Bytes(*spec_.pem) : nullptr; }
  // The DER count stands for both chains. That holds because MakeCertificate refuses a spec whose
  // chains differ in length.
  size_t GetIssuerChainSize() override { return spec_.issuer_chain_der.size(); }
  void GetDEREncodedIssuerChain(IssuerChainBinaryList& chain) override { chain = Chain(spec_.issuer_chain_der); }
  void GetPEMEncodedIssuerChain(IssuerChainBinaryList& chain) override { chain = Chain(spec_.issuer_chain_pem); }

 private:
  static IssuerChainBinaryList Chain(const std::vector<std::string>& encodings) {
    IssuerChainBinaryList chain;
    for (const std::string& encoding : encodings) chain.push_back(Bytes(encoding));
    return chain;
  }

  const CertificateSpec spec_;
  CefRefPtr<CefX509CertPrincipal> subject_;
  CefRefPtr<CefX509CertPrincipal> issuer_;
  IMPLEMENT_REFCOUNTING(Certificate);
};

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

CefRefPtr<CefX509Certificate> MakeCertificate(const CertificateSpec& spec) {
  // Two DER entries with one PEM entry give null here, so callers must check the result before
  // using it.
  if (spec.issuer_chain_der.size() != spec.issuer_chain_pem.size()) return nullptr;
  return new Certificate(spec);
}

CefRefPtr<CefSSLInfo> MakeSSLInfo(cef_cert_status_t status, CefRefPtr<CefX509Certificate> certificate) {
  // A null certificate is accepted and comes back as null from GetX509Certificate.
  return new SSLInfo(status, std::move(certificate));
}

}  // namespace korvel::sim
