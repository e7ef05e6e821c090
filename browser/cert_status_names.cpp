/*
 * Turns the engine's certificate status bit mask into HTML text for the certificate table. One
 * table pairs bits with names in ascending order, and CertStatusHtml walks it once, so names come
 * out in that order.
 */
#include <utility>

#include "browser/diagnostics.h"

namespace client {

namespace {
const std::pair<unsigned, const char*> kCertStatusNames[] = {
    {0x1, "CERT_STATUS_COMMON_NAME_INVALID"},
    {0x2, "CERT_STATUS_DATE_INVALID"},
    {0x4, "CERT_STATUS_AUTHORITY_INVALID"},
    {0x10, "CERT_STATUS_NO_REVOCATION_MECHANISM"},
    {0x20, "CERT_STATUS_UNABLE_TO_CHECK_REVOCATION"},
    {0x40, "CERT_STATUS_REVOKED"},
    {0x80, "CERT_STATUS_INVALID"},
    {0x100, "CERT_STATUS_WEAK_SIGNATURE_ALGORITHM"},
    {0x400, "CERT_STATUS_NON_UNIQUE_NAME"},
    {0x800, "CERT_STATUS_WEAK_KEY"},
    {0x2000, "CERT_STATUS_PINNED_KEY_MISSING"},
    {0x4000, "CERT_STATUS_NAME_CONSTRAINT_VIOLATION"},
    {0x8000, "CERT_STATUS_VALIDITY_TOO_LONG"},
    {0x10000, "CERT_STATUS_IS_EV"},
    {0x20000, "CERT_STATUS_REV_CHECKING_ENABLED"},
    {0x80000, "CERT_STATUS_SHA1_SIGNATURE_PRESENT"},
    {0x100000, "CERT_STATUS_CT_COMPLIANCE_FAILED"},
};
}  // namespace

// Several bits may be set: 0x3 gives the common-name entry and then the date entry, with a break
// tag after each. A bit without a table entry, such as 0x8, adds nothing; if no name was found, a
// non-breaking space keeps the cell from being empty.
std::string CertStatusHtml(cef_cert_status_t status) {
  std::string html;
  for (const auto& [bit, name] : kCertStatusNames) {
    if (static_cast<unsigned>(status) & bit) {
      html += name;
      html += "<br/>";
    }
  }
  return html.empty() ? "&nbsp;" : html;
}

}  // namespace client
