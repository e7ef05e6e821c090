// Server certificates WebKit finds invalid, and client certificates a server
// asks for, against the local HTTPS servers: what the embedder is told (the
// certificate's facts as openssl reads them from the server's own file) and
// what its answer does to the load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "auth_fixture.h"
#include "gui/support/pump.h"

namespace korvel::testing {
namespace {

using CertificateAnswer = AuthClient::CertificateAnswer;
using ClientCertificateAnswer = AuthClient::ClientCertificateAnswer;

std::string Bytes(CefRefPtr<CefBinaryValue> value) {
  // A null value gives an empty string, so a missing field fails the caller's comparison instead
  // of crashing the test.
  if (!value) return {};
  std::string bytes(value->GetSize(), '\0');
  if (!bytes.empty()) value->GetData(bytes.data(), bytes.size(), 0);
  return bytes;
}

// Upper-case hex without leading zeros: how openssl prints a serial.
std::string SerialHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char byte : bytes) {
    // The high half of each byte comes first: the bytes 00 0A F3 become "000AF3", which is then
    // cut to "AF3".
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xf];
  }
  const size_t first = hex.find_first_not_of('0');
  // A serial of zero bytes only, or an empty one, gives "0", the same form WithoutLeadingZeros
  // returns.
  return first == std::string::npos ? "0" : hex.substr(first);
}

// Brings the expected serial to the form SerialHex gives, so that "0AF3" from the facts equals
// "AF3" from the certificate.
std::string WithoutLeadingZeros(const std::string& hex) {
  const size_t first = hex.find_first_not_of('0');
  return first == std::string::npos ? "0" : hex.substr(first);
}

// "C=DE,O=Korvel Test,CN=Korvel Prüfserver 测试" -> {C: DE, O: Korvel Test, CN: Korvel Prüfserver 测试}
// (the test certificates have no escaped characters).
void ExpectPrincipal(CefRefPtr<CefX509CertPrincipal> principal, const std::string& name) {
  // A failed ASSERT leaves only this helper; the calling test goes on with its next check. The
  // name is printed to tell subject from issuer.
  ASSERT_TRUE(principal) << name;
  std::map<std::string, std::string> fields = NameFields(name);
  // A key missing from the name reads as an empty string, so the certificate's field must then be
  // empty too.
  EXPECT_EQ(principal->GetCommonName().ToString(), fields["CN"]) << name;
  EXPECT_EQ(principal->GetDisplayName().ToString(), fields["CN"]) << name;
  EXPECT_EQ(principal->GetCountryName().ToString(), fields["C"]) << name;
  std::vector<CefString> organizations;
  principal->GetOrganizationNames(organizations);
  ASSERT_EQ(organizations.size(), 1u) << name;
  EXPECT_EQ(organizations[0].ToString(), fields["O"]) << name;
  std::vector<CefString> units;
  principal->GetOrganizationUnitNames(units);
  EXPECT_TRUE(units.empty()) << name;
}

class CertificateErrorTest : public AuthTest {};

TEST_F(CertificateErrorTest, EmbedderIsToldTheServersOwnCertificate) {
  const CertificateFacts& facts = servers().Certificate("self_signed");
  const std::string url = servers().Url("https", "/page?title=Secure");
  ASSERT_TRUE(Open(url));
  ASSERT_TRUE(WaitForEvent("error -202 " + url));

  // Comparing the whole list also proves that the embedder was asked exactly once, and on the UI
  // thread.
  EXPECT_EQ(auth_->asked(), std::vector<std::string>{"certificate -202 " + url + " @ui"});
  CefRefPtr<CefSSLInfo> info = auth_->ssl_info();
  ASSERT_TRUE(info);
  // The status is a set of flags, so this tests one bit and allows others beside it.
  EXPECT_TRUE(info->GetCertStatus() & CERT_STATUS_AUTHORITY_INVALID);
  EXPECT_TRUE(CefIsCertStatusError(info->GetCertStatus()));
  CefRefPtr<CefX509Certificate> certificate = info->GetX509Certificate();
  ASSERT_TRUE(certificate);
  ExpectPrincipal(certificate->GetSubject(), facts.subject);
  ExpectPrincipal(certificate->GetIssuer(), facts.issuer);
  EXPECT_EQ(SerialHex(Bytes(certificate->GetSerialNumber())), WithoutLeadingZeros(facts.serial));
  EXPECT_EQ(certificate->GetValidStart().GetTimeT(), facts.not_before);
  EXPECT_EQ(certificate->GetValidExpiry().GetTimeT(), facts.not_after);
  const std::string der = ReadFile(facts.der_path);
  // Without this check, an unreadable file and a certificate without DER bytes would compare as
  // equal empty strings.
  ASSERT_FALSE(der.empty());
  EXPECT_EQ(Bytes(certificate->GetDEREncoded()), der);
  EXPECT_EQ(Bytes(certificate->GetPEMEncoded()), ReadFile(facts.pem_path));
  // The server sends its certificate alone.
  EXPECT_EQ(certificate->GetIssuerChainSize(), 0u);

  // The refused page never showed, and nothing claimed it loaded.
  EXPECT_TRUE(client_->WithPrefix("end ").empty());
  EXPECT_NE(ViewTitle(), "Secure");
}

TEST_F(CertificateErrorTest, CertificateForAnotherHostIsReportedAsSuch) {
  const CertificateFacts& facts = servers().Certificate("wrong_host");
  const std::string url = servers().Url("https_wrong_host", "/page?title=Elsewhere");
  ASSERT_TRUE(Open(url));
  // Waits for either outcome rather than a certain error code, since this test is about the status
  // flags and the certificate reported.
  ASSERT_TRUE(WaitForLoadOutcome());
  CefRefPtr<CefSSLInfo> info = auth_->ssl_info();
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->GetCertStatus() & CERT_STATUS_COMMON_NAME_INVALID) << info->GetCertStatus();
  ASSERT_TRUE(info->GetX509Certificate());
  ExpectPrincipal(info->GetX509Certificate()->GetSubject(), facts.subject);
  ExpectPrincipal(info->GetX509Certificate()->GetIssuer(), facts.issuer);
  EXPECT_EQ(Bytes(info->GetX509Certificate()->GetDEREncoded()), ReadFile(facts.der_path));
}

// One answer to the certificate question and whether the page must then load.
struct AnswerCase {
  const char* name;
  CertificateAnswer answer;
  bool loads;
};

class CertificateAnswerTest : public AuthTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(CertificateAnswerTest, LoadGoesOnOnlyWhenTheEmbedderAllows) {
  auth_->certificate_answer = GetParam().answer;
  const std::string url = servers().Url("https", "/page?title=Secure");
  ASSERT_TRUE(Open(url));
  if (GetParam().loads) {
    ASSERT_TRUE(WaitForViewTitle("Secure"));
    EXPECT_TRUE(WaitForEvent("end 200"));
    // Allowing the certificate must leave the browser at the address first asked for.
    EXPECT_EQ(client_->browser()->GetMainFrame()->GetURL().ToString(), url);
    EXPECT_TRUE(client_->WithPrefix("error ").empty());
  } else {
    // Refusing and cancelling must look the same from outside: the certificate error for this
    // address, no ended load and no page title.
    ASSERT_TRUE(WaitForEvent("error -202 " + url));
    EXPECT_TRUE(client_->WithPrefix("end ").empty());
    EXPECT_NE(ViewTitle(), "Secure");
  }
  // Asked once: a reload after allowing does not ask again.
  EXPECT_EQ(auth_->asked().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, CertificateAnswerTest,
                         ::testing::Values(AnswerCase{"Continue", CertificateAnswer::kContinue, true},
                                           AnswerCase{"Refused", CertificateAnswer::kRefuse, false},
                                           AnswerCase{"Cancelled", CertificateAnswer::kCancel, false}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST_F(CertificateErrorTest, PageLoadedByTheEmbedderReplacesTheRefusedOne) {
  const std::string url = servers().Url("https", "/page?title=Secure");
  auth_->certificate_answer = CertificateAnswer::kLoadInstead;
  // The replacement comes over plain HTTP, so it raises no certificate question of its own.
  auth_->load_instead = servers().Url("http", "/page?title=Why");
  ASSERT_TRUE(Open(url));
  ASSERT_TRUE(WaitForViewTitle("Why"));
  EXPECT_TRUE(WaitForEvent("end 200"));
  // The refused load only ends as aborted; the embedder's page is what shows.
  EXPECT_TRUE(client_->Saw("error -3 " + url));
  EXPECT_FALSE(client_->Saw("error -202 " + url));
  EXPECT_EQ(client_->browser()->GetMainFrame()->GetURL().ToString(), auth_->load_instead);
}

// A client certificate server presents the self-signed server certificate
// too: every case allows that first.
struct ClientCase {
  const char* name;
  // An empty list leaves the folder without a usable certificate, so nothing can be offered.
  std::vector<std::string> files;  // From the client certificate's files.
  ClientCertificateAnswer answer;
  bool loads;
};

class ClientCertificateTest : public AuthTest, public ::testing::WithParamInterface<ClientCase> {};

TEST_P(ClientCertificateTest, ServerGetsTheCertificateTheEmbedderChose) {
  // The folder was emptied in SetUp and is filled before Open, so the files are in place when the
  // server asks.
  for (const std::string& kind : GetParam().files) PlaceClientCertificate(kind);
  // Unusable files beside them are left out, not fatal.
  std::ofstream(ClientCertificateFolder() / "broken.p12") << "not a certificate";
  std::ofstream(ClientCertificateFolder() / "readme.txt") << "not a certificate either";
  // The common name serves twice: the client picks the certificate by it, and the list of offered
  // certificates must show it.
  const std::string subject = NameFields(servers().client_certificate().subject)["CN"];
  auth_->certificate_answer = CertificateAnswer::kContinue;
  auth_->client_certificate_answer = GetParam().answer;
  auth_->client_certificate_name = subject;
  const std::string url = servers().Url("https_client_cert", "/page?title=Known%20client");
  ASSERT_TRUE(Open(url));
  // The server's own certificate is the first question and the client certificate the second. When
  // nothing is offered the list stays empty, so the count of two questions is what ends the wait.
  ASSERT_TRUE(PumpUntil([&] { return !auth_->offered().empty() || auth_->asked().size() >= 2; }, kPatience));
  const std::string host_port = "127.0.0.1:" + std::to_string(servers().Port("https_client_cert"));
  // A PEM file and its key make one candidate together: {"pem", "key"} gives 1, not 2. The two
  // unusable files add none.
  const size_t candidates = GetParam().files.empty() ? 0 : 1;
  EXPECT_TRUE(auth_->WasAsked("client certificate proxy=0 " + host_port + " offered=" +
                              std::to_string(candidates) + " @ui"))
      << ::testing::PrintToString(auth_->asked());
  if (candidates == 1) {
    EXPECT_EQ(auth_->offered(), std::vector<std::string>{subject});
  }
  if (GetParam().loads) {
    ASSERT_TRUE(WaitForViewTitle("Known client"));
    EXPECT_TRUE(WaitForEvent("end 200"));
  } else {
    // Any load error will do here, as the test does not fix which code a missing client
    // certificate leads to.
    ASSERT_TRUE(PumpUntil([&] { return !client_->WithPrefix("error ").empty(); }, kPatience));
    EXPECT_TRUE(client_->WithPrefix("end ").empty());
    EXPECT_NE(ViewTitle(), "Known client");
  }
}

// The first three cases differ in file format or in who chooses, yet all must load. The last two
// send no certificate, once by choice and once for want of one, and must both fail.
INSTANTIATE_TEST_SUITE_P(
    Choices, ClientCertificateTest,
    ::testing::Values(ClientCase{"ChosenByName", {"p12"}, ClientCertificateAnswer::kByName, true},
                      ClientCase{"PemWithKeyBeside", {"pem", "key"}, ClientCertificateAnswer::kByName, true},
                      ClientCase{"LeftToTheEngine", {"p12"}, ClientCertificateAnswer::kEngineChooses, true},
                      ClientCase{"NoneChosen", {"p12"}, ClientCertificateAnswer::kNone, false},
                      ClientCase{"NoneToOffer", {}, ClientCertificateAnswer::kEngineChooses, false}),
    [](const ::testing::TestParamInfo<ClientCase>& info) { return info.param.name; });

}  // namespace
}  // namespace korvel::testing
