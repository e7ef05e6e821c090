// The generated failure pages and their name tables, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "browser/diagnostics.h"
#include "include/cef_values.h"
#include "korvel/sim/certificate.h"

namespace {

struct NameCase {
  int code;
  const char* name;
};

// Named codes come first, then five that must come out as UNKNOWN: -1 and -208 lie right beside
// named codes, -137 lies in a gap, and 1 and 5 are positive. The loop checks only listed codes, so
// a new name needs a row here.
const NameCase kNetErrorNames[] = {
    {0, "ERR_NONE"}, {-2, "ERR_FAILED"}, {-3, "ERR_ABORTED"}, {-4, "ERR_INVALID_ARGUMENT"},
    {-5, "ERR_INVALID_HANDLE"}, {-6, "ERR_FILE_NOT_FOUND"}, {-7, "ERR_TIMED_OUT"},
    {-8, "ERR_FILE_TOO_BIG"}, {-9, "ERR_UNEXPECTED"}, {-10, "ERR_ACCESS_DENIED"},
    {-11, "ERR_NOT_IMPLEMENTED"}, {-100, "ERR_CONNECTION_CLOSED"}, {-101, "ERR_CONNECTION_RESET"},
    {-102, "ERR_CONNECTION_REFUSED"}, {-103, "ERR_CONNECTION_ABORTED"},
    {-104, "ERR_CONNECTION_FAILED"}, {-105, "ERR_NAME_NOT_RESOLVED"},
    {-106, "ERR_INTERNET_DISCONNECTED"}, {-107, "ERR_SSL_PROTOCOL_ERROR"},
    {-108, "ERR_ADDRESS_INVALID"}, {-109, "ERR_ADDRESS_UNREACHABLE"},
    {-110, "ERR_SSL_CLIENT_AUTH_CERT_NEEDED"}, {-111, "ERR_TUNNEL_CONNECTION_FAILED"},
    {-112, "ERR_NO_SSL_VERSIONS_ENABLED"}, {-113, "ERR_SSL_VERSION_OR_CIPHER_MISMATCH"},
    {-114, "ERR_SSL_RENEGOTIATION_REQUESTED"}, {-200, "ERR_CERT_COMMON_NAME_INVALID"},
    {-201, "ERR_CERT_DATE_INVALID"}, {-202, "ERR_CERT_AUTHORITY_INVALID"},
    {-203, "ERR_CERT_CONTAINS_ERRORS"}, {-204, "ERR_CERT_NO_REVOCATION_MECHANISM"},
    {-205, "ERR_CERT_UNABLE_TO_CHECK_REVOCATION"}, {-206, "ERR_CERT_REVOKED"},
    {-207, "ERR_CERT_INVALID"}, {-216, "ERR_CERT_END"}, {-300, "ERR_INVALID_URL"},
    {-301, "ERR_DISALLOWED_URL_SCHEME"}, {-302, "ERR_UNKNOWN_URL_SCHEME"},
    {-310, "ERR_TOO_MANY_REDIRECTS"}, {-311, "ERR_UNSAFE_REDIRECT"}, {-312, "ERR_UNSAFE_PORT"},
    {-320, "ERR_INVALID_RESPONSE"}, {-321, "ERR_INVALID_CHUNKED_ENCODING"},
    {-322, "ERR_METHOD_NOT_SUPPORTED"}, {-323, "ERR_UNEXPECTED_PROXY_AUTH"},
    {-324, "ERR_EMPTY_RESPONSE"}, {-325, "ERR_RESPONSE_HEADERS_TOO_BIG"},
    {-400, "ERR_CACHE_MISS"}, {-501, "ERR_INSECURE_RESPONSE"},
    // Codes the table does not name.
    {-1, "UNKNOWN"}, {5, "UNKNOWN"}, {1, "UNKNOWN"}, {-137, "UNKNOWN"}, {-208, "UNKNOWN"},
};

TEST(NetErrorNameTest, NamesEveryTableCodeAndNothingElse) {
  for (const NameCase& c : kNetErrorNames) {
    EXPECT_EQ(client::NetErrorName(c.code), c.name) << "code " << c.code;
  }
}

struct DataUriCase {
  std::string data;
  const char* expected;
};

TEST(BuildDataUriTest, EncodesAndEscapesTheFillCharacters) {
  // Base64 may contain +, / and =, which are percent-encoded here. One byte gives YQ== and so
  // YQ%3D%3D; the bytes FB FF give +/8= and so %2B%2F8%3D. Empty data leaves just the header with
  // its comma.
  const DataUriCase cases[] = {
      {"abc", "data:text/plain;base64,YWJj"},
      {"a", "data:text/plain;base64,YQ%3D%3D"},
      {"", "data:text/plain;base64,"},
      {"\xfb\xff", "data:text/plain;base64,%2B%2F8%3D"},
  };
  for (const DataUriCase& c : cases) {
    EXPECT_EQ(client::BuildDataUri(c.data, "text/plain"), c.expected);
  }
}

TEST(HtmlEscapeTest, ReplacesTheFiveMarkupCharactersOnly) {
  // Each markup character is replaced once: the ampersand of an entity just written is not escaped
  // again. The two UTF-8 bytes at the end pass through unchanged.
  EXPECT_EQ(client::HtmlEscape("<a href=\"x\">'&'</a> \xc3\xa9"),
            "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt; \xc3\xa9");
}

struct StatusCase {
  cef_cert_status_t status;
  const char* expected;
};

TEST(CertStatusHtmlTest, ListsNamedBitsInTableOrder) {
  // 0x8 and the four bits of the third case have no name, so alone they give the blank
  // placeholder, as zero does. 0x6 is 0x2 and 0x4 and lists both names. In the last case 0x1 comes
  // before 0x100000 whatever the order in the expression, and the 0x8 beside them adds nothing.
  const StatusCase cases[] = {
      {static_cast<cef_cert_status_t>(0), "&nbsp;"},
      {static_cast<cef_cert_status_t>(0x8), "&nbsp;"},
      {static_cast<cef_cert_status_t>(0x200 | 0x1000 | 0x40000 | 0x200000), "&nbsp;"},
      {static_cast<cef_cert_status_t>(0x6),
       "CERT_STATUS_DATE_INVALID<br/>CERT_STATUS_AUTHORITY_INVALID<br/>"},
      {static_cast<cef_cert_status_t>(0x100000 | 0x1 | 0x8),
       "CERT_STATUS_COMMON_NAME_INVALID<br/>CERT_STATUS_CT_COMPLIANCE_FAILED<br/>"},
  };
  for (const StatusCase& c : cases) {
    EXPECT_EQ(client::CertStatusHtml(c.status), c.expected) << std::hex << c.status;
  }
}

// Leaves the day of week and the millisecond as the default constructor sets them; the formatted
// text shows neither.
CefTime Time(int year, int month, int day, int hour, int minute, int second) {
  CefTime time;
  time.year = year;
  time.month = month;
  time.day_of_month = day;
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  return time;
}

TEST(CertTimeTextTest, FormatsNamesAndRejects) {
  // The day is written without a leading zero, while hour, minute and second are padded to two
  // digits: 7, 4 and 9 become 07:04:09.
  EXPECT_EQ(client::CertTimeText(Time(2019, 3, 5, 7, 4, 9)), "March 5, 2019 07:04:09");
  EXPECT_EQ(client::CertTimeText(Time(2020, 12, 31, 23, 59, 58)), "December 31, 2020 23:59:58");
  EXPECT_EQ(client::CertTimeText(CefTime()), "Unspecified");
  // The engine's time conversion refuses a month out of range, so such a time
  // counts as unconvertible rather than getting a month label.
  EXPECT_EQ(client::CertTimeText(Time(2019, 13, 5, 7, 4, 9)), "Unspecified");
}

TEST(ValueToBase64Test, NullEmptyAndBytes) {
  // No value and an empty value differ: null gives the placeholder for a blank table cell, zero
  // bytes give empty base64 text.
  EXPECT_EQ(client::ValueToBase64(nullptr), "&nbsp;");
  EXPECT_EQ(client::ValueToBase64(CefBinaryValue::Create(nullptr, 0)), "");
  EXPECT_EQ(client::ValueToBase64(CefBinaryValue::Create("abc", 3)), "YWJj");
}

// The issuer is copied from the subject after the name is set, so both hold the same principal.
// The expiry is left unset, which the expected table shows as Unspecified.
korvel::sim::CertificateFields SelfSigned(const std::string& name) {
  korvel::sim::CertificateFields fields;
  fields.subject = korvel::sim::PrincipalFields{};
  fields.subject->common_name = name;
  fields.issuer = fields.subject;
  fields.serial_number = "abc";
  fields.valid_start = Time(2019, 3, 5, 7, 4, 9);
  fields.der = "a";
  fields.pem = "abc";
  return fields;
}

const char kRowHead[] =
    "<h3>X.509 Certificate Information:</h3><table border=1><tr><th>Field</th><th>Value</th></tr>";

TEST(CertificateInfoHtmlTest, SelfSignedCertificateHasOneEncodingRowEach) {
  CefRefPtr<CefX509Certificate> cert = korvel::sim::MakeCertificate(SelfSigned("<b>x"));
  ASSERT_TRUE(cert);
  // Status 0 leaves out the status row altogether. The name is escaped on its way into the table,
  // and with no issuer chain there is one DER and one PEM row.
  const std::string expected =
      std::string(kRowHead) +
      "<tr><td>Subject</td><td>&lt;b&gt;x</td></tr><tr><td>Issuer</td><td>&lt;b&gt;x"
      "</td></tr><tr><td>Serial #*</td><td>YWJj</td></tr>"
      "<tr><td>Valid Start</td><td>March 5, 2019 07:04:09</td></tr>"
      "<tr><td>Valid Expiry</td><td>Unspecified</td></tr>"
      "<tr><td>DER Encoded*</td><td style=\"max-width:800px;overflow:scroll;\">YQ==</td></tr>"
      "<tr><td>PEM Encoded*</td><td style=\"max-width:800px;overflow:scroll;\">YWJj</td></tr>"
      "</table> * Displayed value is base64 encoded.";
  EXPECT_EQ(client::CertificateInfoHtml(cert, static_cast<cef_cert_status_t>(0)), expected);
}

TEST(CertificateInfoHtmlTest, StatusRowAndMissingFieldsAndChain) {
  // Subject, issuer, serial number and both dates stay unset, so each shows a placeholder instead
  // of losing its row.
  korvel::sim::CertificateFields fields;
  fields.der = "a";
  fields.pem = "b";
  // The chain adds its own DER and PEM rows after those of the certificate, in pairs: a and b
  // first, then c and d.
  fields.issuer_chain_der = {"c"};
  fields.issuer_chain_pem = {"d"};
  CefRefPtr<CefX509Certificate> cert = korvel::sim::MakeCertificate(fields);
  ASSERT_TRUE(cert);
  // A status with no named bit still gets its row, holding just the placeholder, unlike status 0
  // in the test above.
  const std::string html = client::CertificateInfoHtml(cert, static_cast<cef_cert_status_t>(0x8));
  const std::string expected =
      std::string(kRowHead) + "<tr><td>Status</td><td>&nbsp;</td></tr>" +
      "<tr><td>Subject</td><td>&nbsp;</td></tr><tr><td>Issuer</td><td>&nbsp;"
      "</td></tr><tr><td>Serial #*</td><td>&nbsp;</td></tr>"
      "<tr><td>Valid Start</td><td>Unspecified</td></tr>"
      "<tr><td>Valid Expiry</td><td>Unspecified</td></tr>"
      "<tr><td>DER Encoded*</td><td style=\"max-width:800px;overflow:scroll;\">YQ==</td></tr>"
      "<tr><td>PEM Encoded*</td><td style=\"max-width:800px;overflow:scroll;\">Yg==</td></tr>"
      "<tr><td>DER Encoded*</td><td style=\"max-width:800px;overflow:scroll;\">Yw==</td></tr>"
      "<tr><td>PEM Encoded*</td><td style=\"max-width:800px;overflow:scroll;\">ZA==</td></tr>"
      "</table> * Displayed value is base64 encoded.";
  EXPECT_EQ(html, expected);
}

}  // namespace
