// GIO offers no serial number and only flattened names, so the DER is read
// with GnuTLS (which GIO's own TLS backend is built on, opened on first use)
// for the fields the engine reports one by one.
#include "x509_certificate.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/certificates.h"
#include "gnutls_library.h"

namespace korvel::webkit {
namespace {

// Long issuer chains are not real; a certificate naming itself as its own
// issuer must not loop.
constexpr int kMaxChain = 16;

// Object identifiers in dotted form, as GnuTLS expects them when asked for one attribute of a
// name.
constexpr char kOidCommonName[] = "2.5.4.3";
constexpr char kOidCountry[] = "2.5.4.6";
constexpr char kOidLocality[] = "2.5.4.7";
constexpr char kOidState[] = "2.5.4.8";
constexpr char kOidStreet[] = "2.5.4.9";
constexpr char kOidOrganization[] = "2.5.4.10";
constexpr char kOidOrganizationUnit[] = "2.5.4.11";
constexpr char kOidDomainComponent[] = "0.9.2342.19200300.100.1.25";

using DnReader = int (*)(gnutls_x509_crt_t, const char*, unsigned, unsigned, void*, size_t*);

// Owns one GnuTLS certificate handle for the length of a scope. A failed init leaves the handle
// null and a failed import leaves it allocated but empty, so ok() must be asked before get() is
// used; the destructor copes with both. Copying is deleted because two owners would free the same
// handle.
class ParsedCertificate {
 public:
  ParsedCertificate(const GnuTlsFunctions& gnutls, const std::string& der) : gnutls_(gnutls) {
    if (gnutls_.crt_init(&crt_) != GNUTLS_E_SUCCESS) {
      crt_ = nullptr;
      return;
    }
    gnutls_datum_t datum{reinterpret_cast<unsigned char*>(const_cast<char*>(der.data())),
                         static_cast<unsigned>(der.size())};
    parsed_ = gnutls_.crt_import(crt_, &datum, GNUTLS_X509_FMT_DER) == GNUTLS_E_SUCCESS;
  }
  ~ParsedCertificate() {
    if (crt_ != nullptr) gnutls_.crt_deinit(crt_);
  }
  ParsedCertificate(const ParsedCertificate&) = delete;
  ParsedCertificate& operator=(const ParsedCertificate&) = delete;

  bool ok() const { return parsed_; }
  gnutls_x509_crt_t get() const { return crt_; }

 private:
  const GnuTlsFunctions& gnutls_;
  gnutls_x509_crt_t crt_ = nullptr;
  bool parsed_ = false;
};

// Every value of the name attribute `oid`, in the certificate's order, as
// UTF-8 text.
std::vector<std::string> Values(gnutls_x509_crt_t crt, DnReader read, const char* oid) {
  std::vector<std::string> values;
  for (unsigned index = 0;; ++index) {
    // Each value is read twice: a call without a buffer reports the size needed, the next fills a
    // buffer of that size. An existing value answers the first call with the short-buffer code, so
    // any other answer, such as the one for an index past the last value, ends the list.
    size_t size = 0;
    int result = read(crt, oid, index, 0, nullptr, &size);
    if (result != GNUTLS_E_SHORT_MEMORY_BUFFER) break;
    std::string value(size, '\0');
    result = read(crt, oid, index, 0, value.data(), &size);
    if (result != GNUTLS_E_SUCCESS) break;
    // For "US" the first call asks for 3 bytes; whether or not the second counts the zero, the
    // resize and the trimming leave 2.
    value.resize(size);
    // The size asked for counts a terminating zero.
    while (!value.empty() && value.back() == '\0') value.pop_back();
    values.push_back(std::move(value));
  }
  return values;
}

std::string First(const std::vector<std::string>& values) { return values.empty() ? std::string() : values.front(); }

// `read` decides whose name this is: the subject's or the issuer's reader, both of one signature.
// Attributes reported singly take the first value and are empty when absent; the others keep all
// values.
engine::PrincipalFields Principal(gnutls_x509_crt_t crt, DnReader read) {
  engine::PrincipalFields fields;
  fields.common_name = First(Values(crt, read, kOidCommonName));
  fields.country_name = First(Values(crt, read, kOidCountry));
  fields.locality_name = First(Values(crt, read, kOidLocality));
  fields.state_or_province_name = First(Values(crt, read, kOidState));
  fields.street_addresses = Values(crt, read, kOidStreet);
  fields.organization_names = Values(crt, read, kOidOrganization);
  fields.organization_unit_names = Values(crt, read, kOidOrganizationUnit);
  fields.domain_components = Values(crt, read, kOidDomainComponent);
  return fields;
}

// The serial number as raw bytes, sized by a first call like the name values. Nothing is trimmed
// here, since a zero byte can be part of the number: 01 00 stays two bytes. Null when it is empty
// or can't be read.
std::optional<std::string> Serial(const GnuTlsFunctions& gnutls, gnutls_x509_crt_t crt) {
  size_t size = 0;
  if (gnutls.crt_get_serial(crt, nullptr, &size) != GNUTLS_E_SHORT_MEMORY_BUFFER || size == 0) {
    return std::nullopt;
  }
  std::string serial(size, '\0');
  if (gnutls.crt_get_serial(crt, serial.data(), &size) != GNUTLS_E_SUCCESS) return std::nullopt;
  serial.resize(size);
  return serial;
}

// GnuTLS answers -1 when it can't read a time; that becomes an empty CefTime rather than a moment
// just before 1970.
CefTime TimeOf(time_t seconds) { return seconds == static_cast<time_t>(-1) ? CefTime() : CefTime(seconds); }

std::optional<std::string> Der(GTlsCertificate* certificate) {
  GByteArray* bytes = nullptr;
  // g_object_get hands over a reference of our own, so the bytes are copied into the string and
  // the reference is dropped here.
  g_object_get(certificate, "certificate", &bytes, nullptr);
  if (bytes == nullptr) return std::nullopt;
  std::string der(reinterpret_cast<const char*>(bytes->data), bytes->len);
  g_byte_array_unref(bytes);
  return der;
}

std::optional<std::string> Pem(GTlsCertificate* certificate) {
  gchar* text = nullptr;
  g_object_get(certificate, "certificate-pem", &text, nullptr);
  if (text == nullptr) return std::nullopt;
  std::string pem(text);
  g_free(text);
  return pem;
}

}  // namespace

CefRefPtr<CefX509Certificate> CertificateFromTls(GTlsCertificate* certificate) {
  if (certificate == nullptr) return nullptr;
  engine::CertificateFields fields;
  fields.der = Der(certificate);
  fields.pem = Pem(certificate);
  const GnuTlsFunctions* gnutls = GnuTls();
  // Without DER or without the library the names, serial number and times keep their defaults, and
  // the encodings are still reported.
  if (fields.der && gnutls != nullptr) {
    const ParsedCertificate parsed(*gnutls, *fields.der);
    if (parsed.ok()) {
      fields.subject = Principal(parsed.get(), gnutls->crt_get_dn_by_oid);
      fields.issuer = Principal(parsed.get(), gnutls->crt_get_issuer_dn_by_oid);
      fields.serial_number = Serial(*gnutls, parsed.get());
      fields.valid_start = TimeOf(gnutls->crt_get_activation_time(parsed.get()));
      fields.valid_expiry = TimeOf(gnutls->crt_get_expiration_time(parsed.get()));
    }
  }
  // The issuer is borrowed from the certificate that holds it, so nothing in this walk is
  // unreferenced. With a leaf, an intermediate and a root that has no issuer, the loop adds the
  // intermediate and the root, then stops at null.
  GTlsCertificate* issuer = g_tls_certificate_get_issuer(certificate);
  for (int depth = 0; issuer != nullptr && issuer != certificate && depth < kMaxChain; ++depth) {
    std::optional<std::string> der = Der(issuer);
    std::optional<std::string> pem = Pem(issuer);
    // A missing encoding adds an empty string instead of being skipped, so the same index means
    // the same issuer in both lists.
    fields.issuer_chain_der.push_back(der.value_or(std::string()));
    fields.issuer_chain_pem.push_back(pem.value_or(std::string()));
    GTlsCertificate* next = g_tls_certificate_get_issuer(issuer);
    // A root that names itself has been added once by now. The depth limit ends longer circles
    // that never come back to `certificate`.
    if (next == issuer) break;
    issuer = next;
  }
  return engine::MakeCertificate(fields);
}

}  // namespace korvel::webkit
