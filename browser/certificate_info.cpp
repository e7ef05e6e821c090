// The certificate table shown below a certificate error.
#include <algorithm>
#include <vector>

#include "browser/diagnostics.h"
#include "include/cef_parser.h"

namespace client {

namespace {

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// Pads clock fields: 7 becomes "07", while 12 stays "12".
std::string TwoDigits(int value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

// The display name is text out of the certificate, so it goes through HtmlEscape before it is
// joined to markup. A null principal gives a non-breaking space.
std::string PrincipalName(CefRefPtr<CefX509CertPrincipal> principal) {
  return principal ? HtmlEscape(principal->GetDisplayName().ToString()) : "&nbsp;";
}

// Opening tag only; the code that appends it must also close the cell. Base64 text has no spaces
// to wrap at, hence the width limit and scrolling.
const char kEncodedCell[] = "<td style=\"max-width:800px;overflow:scroll;\">";

}  // namespace

// The time_t serves just for the zero test, which stands for a time that was not given; the text
// is built from the CefTime fields as they are, with no zone conversion. Example: "March 5, 2024
// 07:04:09".
std::string CertTimeText(const CefTime& time) {
  time_t seconds = 0;
  cef_time_to_timet(&time, &seconds);
  if (seconds == 0) {
    return "Unspecified";
  }
  // Months count from 1 and the table from 0, so 3 reads entry 2, "March". The range check keeps
  // values such as 0 or 13 from indexing outside the table.
  const std::string month =
      (time.month >= 1 && time.month <= 12) ? kMonthNames[time.month - 1] : "Invalid";
  return month + " " + std::to_string(time.day_of_month) + ", " + std::to_string(time.year) + " " +
         TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + ":" + TwoDigits(time.second);
}

// The result goes into the table unescaped, which works because base64 has no characters special
// to HTML. An empty value skips the read and encodes zero bytes; a null one gives a non-breaking
// space.
std::string ValueToBase64(CefRefPtr<CefBinaryValue> value) {
  if (!value) {
    return "&nbsp;";
  }
  const size_t size = value->GetSize();
  std::vector<char> bytes(size);
  if (size > 0) {
    value->GetData(bytes.data(), size, 0);
  }
  return CefBase64Encode(bytes.data(), size).ToString();
}

// `cert` must not be null. The Status row appears only when at least one status bit is set.
std::string CertificateInfoHtml(CefRefPtr<CefX509Certificate> cert, cef_cert_status_t cert_status) {
  std::string html =
      "<h3>X.509 Certificate Information:</h3><table border=1><tr><th>Field</th><th>Value</th></tr>";
  if (cert_status != 0) {
    html += "<tr><td>Status</td><td>" + CertStatusHtml(cert_status) + "</td></tr>";
  }
  html += "<tr><td>Subject</td><td>" + PrincipalName(cert->GetSubject()) +
          "</td></tr><tr><td>Issuer</td><td>" + PrincipalName(cert->GetIssuer()) +
          "</td></tr><tr><td>Serial #*</td><td>" + ValueToBase64(cert->GetSerialNumber()) +
          "</td></tr>" + "<tr><td>Valid Start</td><td>" + CertTimeText(cert->GetValidStart()) +
          "</td></tr><tr><td>Valid Expiry</td><td>" + CertTimeText(cert->GetValidExpiry()) +
          "</td></tr>";

  CefX509Certificate::IssuerChainBinaryList der_chain;
  CefX509Certificate::IssuerChainBinaryList pem_chain;
  // The certificate itself goes in first and its issuers after it, in both lists, so index i means
  // the same certificate in DER and in PEM form.
  der_chain.push_back(cert->GetDEREncoded());
  pem_chain.push_back(cert->GetPEMEncoded());
  CefX509Certificate::IssuerChainBinaryList der_issuers;
  CefX509Certificate::IssuerChainBinaryList pem_issuers;
  cert->GetDEREncodedIssuerChain(der_issuers);
  cert->GetPEMEncodedIssuerChain(pem_issuers);
  der_chain.insert(der_chain.end(), der_issuers.begin(), der_issuers.end());
  pem_chain.insert(pem_chain.end(), pem_issuers.begin(), pem_issuers.end());

  // The engine gives both chains the same length; a mismatch must not read
  // past the shorter one.
  const size_t rows = std::min(der_chain.size(), pem_chain.size());
  // A certificate with two issuers gives three pairs of rows, its own pair first.
  for (size_t i = 0; i < rows; ++i) {
    html += std::string("<tr><td>DER Encoded*</td>") + kEncodedCell + ValueToBase64(der_chain[i]) +
            "</td></tr><tr><td>PEM Encoded*</td>" + kEncodedCell + ValueToBase64(pem_chain[i]) +
            "</td></tr>";
  }
  html += "</table> * Displayed value is base64 encoded.";
  return html;
}

}  // namespace client
