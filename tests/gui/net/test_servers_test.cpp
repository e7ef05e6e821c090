// The local web servers the real-engine tests load pages from, seen by a GIO
// client: pages and errors, authentication, downloads, what the TLS servers
// present, the proxy, the closed port and the program's start-up failures.
#include "gui/support/test_servers.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using korvel::testing::CertificateFacts;
using korvel::testing::TempDir;
using korvel::testing::TestServers;

// Deleter behind Ref. It gives back one reference rather than destroying the object, so anything
// that still holds its own reference keeps the object alive.
struct Unref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
// Owns exactly one GObject reference. Wrap only pointers that come with a reference of their own;
// a borrowed one must stay a raw pointer, or it would be released twice.
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

// The outcome of one request. Either ok is true and the HTTP fields are filled, or ok is false,
// error says why and status stays 0.
struct Reply {
  bool ok = false;  // a whole HTTP answer came back
  std::string error;
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  // Pass the name in lower case, as the keys are stored that way. A missing header and an empty
  // one both give an empty string.
  std::string Header(const std::string& name) const {
    auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
  }
  std::string Title() const {
    // Takes the first opening and the first closing tag; 7 is the length of "<title>". The
    // placeholder keeps a page without a title apart from one whose title is empty.
    size_t start = body.find("<title>");
    size_t end = body.find("</title>");
    if (start == std::string::npos || end == std::string::npos || end < start) return "(no title)";
    return body.substr(start + 7, end - start - 7);
  }
};

// Changes ASCII letters only, whatever the locale, and leaves other bytes as they are.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(g_ascii_tolower(c));
  return text;
}

// Splits a complete raw answer at the first blank line. The body is simply all that follows,
// without decoding of chunks or a look at Content-Length, so the input must be everything the
// server sent up to its close.
Reply ParseReply(const std::string& raw) {
  Reply reply;
  size_t head_end = raw.find("\r\n\r\n");
  // Twelve bytes are the least that hold a status: in "HTTP/1.1 200" the digits sit at offsets 9
  // to 11, which the substr below reads.
  if (raw.rfind("HTTP/1.", 0) != 0 || head_end == std::string::npos || raw.size() < 12) {
    reply.error = "not an HTTP answer: " + raw.substr(0, 200);
    return reply;
  }
  reply.status = std::atoi(raw.substr(9, 3).c_str());
  size_t line_start = raw.find("\r\n") + 2;
  // The last header line ends at head_end itself, so line_start then becomes head_end + 2 and the
  // loop stops. An answer without headers starts at that value and skips the loop.
  while (line_start < head_end) {
    size_t line_end = raw.find("\r\n", line_start);
    std::string line = raw.substr(line_start, line_end - line_start);
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
      size_t value_start = line.find_first_not_of(' ', colon + 1);
      reply.headers[Lower(line.substr(0, colon))] = value_start == std::string::npos ? "" : line.substr(value_start);
    }
    line_start = line_end + 2;
  }
  reply.body = raw.substr(head_end + 4);
  reply.ok = true;
  return reply;
}

// Only reads the error; the caller still has to clear it. Null is accepted, so it can be streamed
// into an assertion whether or not an error was set.
std::string ErrorText(GError* error) { return error != nullptr ? error->message : "no error"; }

// Keeps writing until all bytes are out or an error occurs, so a partial write never counts as
// success.
bool SendAll(GIOStream* stream, const std::string& bytes, GError** error) {
  return g_output_stream_write_all(g_io_stream_get_output_stream(stream), bytes.data(), bytes.size(), nullptr, nullptr,
                                   error);
}

// Everything until the peer closes; false on a read error.
bool ReadAll(GIOStream* stream, std::string* got, GError** error) {
  char buffer[16384];
  while (true) {
    // Zero bytes means the peer closed, which is the normal end here because Request asks for
    // "Connection: close". On an open connection this would wait until the socket timeout.
    gssize count = g_input_stream_read(g_io_stream_get_input_stream(stream), buffer, sizeof buffer, nullptr, error);
    if (count < 0) return false;
    if (count == 0) return true;
    got->append(buffer, static_cast<size_t>(count));
  }
}

// The answer head of a CONNECT, read a byte at a time so nothing of the
// tunnelled stream behind it is swallowed.
std::string ReadHead(GIOStream* stream) {
  std::string head;
  char c = 0;
  // The size limit ends the loop for a peer that never sends a blank line. On a close or a read
  // error the caller gets whatever part of the head arrived.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 8192) {
    if (g_input_stream_read(g_io_stream_get_input_stream(stream), &c, 1, nullptr, nullptr) != 1) break;
    head.push_back(c);
  }
  return head;
}

// Returns null with the error set when the connection fails. The client object is released on
// return; the connection does not depend on it.
Ref<GSocketConnection> Connect(const char* host, int port, GError** error) {
  Ref<GSocketClient> client(g_socket_client_new());
  // Only a guard against a server that hangs.
  g_socket_client_set_timeout(client.get(), 30);
  return Ref<GSocketConnection>(
      g_socket_client_connect_to_host(client.get(), host, static_cast<guint16>(port), nullptr, error));
}

// Filled by AcceptAnyCertificate during the handshake. The signal handler keeps a plain pointer to
// it, so it must outlive the TLS connection. If asked stays false, the certificate passed the
// checks and the signal was not raised.
struct PeerSeen {
  bool asked = false;
  GTlsCertificateFlags errors = static_cast<GTlsCertificateFlags>(0);
};

// GIO raises this signal only when the certificate fails its checks. Returning TRUE lets the
// handshake go on, which lets the tests fetch pages from servers with expired or wrong
// certificates and still see the flags.
gboolean AcceptAnyCertificate(GTlsConnection*, GTlsCertificate*, GTlsCertificateFlags errors, gpointer data) {
  auto* seen = static_cast<PeerSeen*>(data);
  seen->asked = true;
  seen->errors = errors;
  return TRUE;
}

// A TLS client over `base` that accepts whatever the server presents and
// notes what was wrong with it.
Ref<GIOStream> Handshake(GIOStream* base, int port, GTlsCertificate* client_certificate, PeerSeen* seen,
                         GError** error) {
  Ref<GSocketConnectable> identity(g_network_address_new("127.0.0.1", static_cast<guint16>(port)));
  Ref<GIOStream> tls(g_tls_client_connection_new(base, identity.get(), error));
  if (!tls) return tls;
  // Has to be connected before the handshake below, since that is when the signal is raised.
  g_signal_connect(tls.get(), "accept-certificate", G_CALLBACK(AcceptAnyCertificate), seen);
  // Without a client certificate none is set, so a server that asks for one gets none.
  if (client_certificate != nullptr) g_tls_connection_set_certificate(G_TLS_CONNECTION(tls.get()), client_certificate);
  // A failed handshake drops the connection, so a null result is how callers learn of it; the
  // reason is in error.
  if (!g_tls_connection_handshake(G_TLS_CONNECTION(tls.get()), nullptr, error)) tls.reset();
  return tls;
}

// Each extra header must bring its own "\r\n", because the one added last is the blank line that
// ends the head. "Connection: close" is what lets ReadAll find the end of the answer.
std::string Request(const std::string& method, const std::string& target, const std::string& extra_headers = "") {
  return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extra_headers + "\r\n";
}

// Good for one request per stream, as it reads until the server closes. ReadAll runs only after
// SendAll succeeded, so the error is set at most once, and it is freed here after its text is
// copied.
Reply Exchange(GIOStream* stream, const std::string& request) {
  GError* error = nullptr;
  std::string raw;
  if (!SendAll(stream, request, &error) || !ReadAll(stream, &raw, &error)) {
    Reply failed;
    failed.error = ErrorText(error);
    g_clear_error(&error);
    return failed;
  }
  return ParseReply(raw);
}

// Takes "user:password" and returns the whole header value: "a:b" becomes "Basic YTpi".
std::string Basic(const std::string& pair) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(pair.data()), pair.size());
  std::string value = std::string("Basic ") + encoded;
  g_free(encoded);
  return value;
}

// Built with an explicit length because DER and PKCS#12 data contain zero bytes. A file that
// cannot be read gives an empty string.
std::string FileBytes(const std::string& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return std::string();
  std::string bytes(contents, length);
  g_free(contents);
  return bytes;
}

// g_object_get hands out a reference of its own, so the array is released after the bytes are
// copied.
std::string CertificateDer(GTlsCertificate* certificate) {
  GByteArray* der = nullptr;
  g_object_get(certificate, "certificate", &der, nullptr);
  if (der == nullptr) return std::string();
  std::string bytes(reinterpret_cast<const char*>(der->data), der->len);
  g_byte_array_unref(der);
  return bytes;
}

// The property arrives as a fresh string that must be freed; g_free accepts the null of an unset
// property, which is returned as an empty string.
std::string CertificateText(GTlsCertificate* certificate, const char* property) {
  gchar* text = nullptr;
  g_object_get(certificate, property, &text, nullptr);
  std::string value = text != nullptr ? text : "";
  g_free(text);
  return value;
}

// Seconds since the Unix epoch, or -1 when the certificate gives no such date.
long long CertificateTime(GTlsCertificate* certificate, const char* property) {
  GDateTime* when = nullptr;
  g_object_get(certificate, property, &when, nullptr);
  if (when == nullptr) return -1;
  long long seconds = g_date_time_to_unix(when);
  g_date_time_unref(when);
  return seconds;
}

// The serial number inside a DER certificate as openssl prints it: upper-case
// hex of the magnitude, sign padding dropped.
std::string DerSerial(const std::string& der) {
  // Index of the next unread byte, shared by all calls of the lambda below.
  size_t at = 0;
  // Reads a tag and length; the contents start at `at` afterwards.
  auto element = [&](unsigned char* tag, size_t* length) {
    // A tag and the first length byte are the least an element can have.
    if (at + 2 > der.size()) return false;
    *tag = static_cast<unsigned char>(der[at++]);
    // A first length byte below 0x80 is the length itself; otherwise its low seven bits say how
    // many length bytes follow.
    size_t first = static_cast<unsigned char>(der[at++]);
    if (first < 0x80) {
      *length = first;
    } else {
      // The bytes 82 03 10 mean two length bytes, giving 3 * 256 + 16 = 784. A count of zero,
      // DER's forbidden indefinite form, and counts above four are refused, as are length bytes
      // beyond the end of the data.
      size_t count = first & 0x7F;
      if (count == 0 || count > 4 || at + count > der.size()) return false;
      *length = 0;
      for (size_t i = 0; i < count; ++i) *length = *length * 256 + static_cast<unsigned char>(der[at++]);
    }
    // The contents must fit into the data, but `at` is left at their start. The next call
    // therefore steps into this element; to skip it, the caller adds the length.
    return at + *length <= der.size();
  };
  unsigned char tag = 0;
  size_t length = 0;
  // A certificate is a SEQUENCE whose first member, the signed part, is a SEQUENCE too. Two calls
  // in a row enter both without skipping anything.
  if (!element(&tag, &length) || tag != 0x30) return "(not a certificate)";
  if (!element(&tag, &length) || tag != 0x30) return "(no signed part)";
  if (!element(&tag, &length)) return "(truncated)";
  // Version 1 certificates leave this field out, in which case the element just read is already
  // the serial number.
  if (tag == 0xA0) {  // the explicit version comes first
    at += length;
    if (!element(&tag, &length)) return "(truncated)";
  }
  // 0x02 is the INTEGER tag. An integer always has at least one byte, so an empty one is refused.
  if (tag != 0x02 || length == 0) return "(no serial)";
  // DER puts a zero byte before a magnitude whose top bit is set, so 00 9F 01 becomes "9F01". The
  // loop below always leaves one byte, so a serial of zero gives "00".
  std::string magnitude = der.substr(at, length);
  while (magnitude.size() > 1 && magnitude[0] == '\0') magnitude.erase(0, 1);
  std::string hex;
  for (char byte : magnitude) {
    static const char kDigits[] = "0123456789ABCDEF";
    // The cast comes before the shift because char may be signed, and a negative value would index
    // outside the digits.
    hex.push_back(kDigits[static_cast<unsigned char>(byte) >> 4]);
    hex.push_back(kDigits[static_cast<unsigned char>(byte) & 0xF]);
  }
  return hex;
}

// All tests of this fixture talk to one running set of servers, so what the servers remember, such
// as the request log, carries over from test to test. Each test has to allow for requests made
// before it.
class TestServersTest : public ::testing::Test {
 protected:
  // Making the certificates costs a few RSA keys: once for all tests.
  static void SetUpTestSuite() {
    // A failed start is only recorded here. SetUp then fails each test with the same explanation
    // instead of letting it run against absent servers.
    scratch_ = std::make_unique<TempDir>("korvel-servers");
    servers_ = std::make_unique<TestServers>();
    started_ = scratch_->ok() && servers_->Start((scratch_->path() / "servers").string(), &problem_);
  }
  // The servers go first, because their files lie in the scratch folder that is removed after
  // them.
  static void TearDownTestSuite() {
    servers_.reset();
    scratch_.reset();
  }
  // A fatal failure in SetUp keeps the test body from running.
  void SetUp() override { ASSERT_TRUE(started_) << problem_; }

  const TestServers& servers() const { return *servers_; }

  // One request on a fresh connection, over TLS for the https servers.
  Reply Fetch(const std::string& server, const std::string& request, GTlsCertificate* client_certificate = nullptr) {
    // Connection and handshake failures come back as a Reply that is not ok and carries the error
    // text, so callers have a single thing to check.
    GError* error = nullptr;
    int port = servers().Port(server);
    Ref<GSocketConnection> connection = Connect("127.0.0.1", port, &error);
    Reply failed;
    if (!connection) {
      failed.error = ErrorText(error);
      g_clear_error(&error);
      return failed;
    }
    // The prefix decides: each server name that starts with "https" gets TLS, while "http" and
    // "proxy" are spoken to in plain text.
    if (server.rfind("https", 0) != 0) return Exchange(G_IO_STREAM(connection.get()), request);
    // Declared before the TLS stream and so destroyed after it, as the signal handler points here.
    // What it notes is not looked at: Fetch is about the answer, not the certificate.
    PeerSeen seen;
    Ref<GIOStream> tls = Handshake(G_IO_STREAM(connection.get()), port, client_certificate, &seen, &error);
    if (!tls) {
      failed.error = ErrorText(error);
      g_clear_error(&error);
      return failed;
    }
    return Exchange(tls.get(), request);
  }

  // Null when either file cannot be read or parsed, so callers assert the result before use.
  Ref<GTlsCertificate> ClientFromPem() const {
    const auto& client = servers().client_certificate();
    return Ref<GTlsCertificate>(
        g_tls_certificate_new_from_files(client.pem_path.c_str(), client.key_path.c_str(), nullptr));
  }

  // Static because SetUpTestSuite fills these before any fixture object exists, and every test
  // gets a fixture object of its own.
  static inline std::unique_ptr<TempDir> scratch_;
  static inline std::unique_ptr<TestServers> servers_;
  static inline bool started_ = false;
  static inline std::string problem_;
};

TEST_F(TestServersTest, PagesAndStatusesAnswerWithTheirTitles) {
  struct Case {
    const char* target;
    int status;
    const char* title;
  };
  // A status that is not a number gives the same 404 page as an unknown path, while real codes are
  // answered as asked.
  const Case cases[] = {
      {"/page?title=Hello", 200, "Hello"},
      {"/page", 200, "Test page"},
      // Markup in a title is text, and UTF-8 stays UTF-8.
      {"/page?title=%3Cb%3ETom%20%26%20Jerry%3C%2Fb%3E%20%C3%A9", 200, "&lt;b&gt;Tom &amp; Jerry&lt;/b&gt; \xC3\xA9"},
      {"/slow?ms=10", 200, "Slow page"},
      {"/status/418", 418, "Status 418"},
      {"/status/503", 503, "Status 503"},
      {"/status/abc", 404, "Not found"},
      {"/no/such/page", 404, "Not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Reply reply = Fetch("http", Request("GET", c.target));
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.Header("content-type"), "text/html; charset=utf-8");
    // Compares the announced length with the bytes that really arrived before the close.
    EXPECT_EQ(reply.Header("content-length"), std::to_string(reply.body.size()));
    EXPECT_EQ(reply.Title(), c.title);
    // The title shows in the page too, not only in the tab.
    EXPECT_NE(reply.body.find(c.title, reply.body.find("<body>")), std::string::npos) << reply.body;
  }
}

TEST_F(TestServersTest, EveryWebServerServesTheSameRoutes) {
  // Offered to every server. Only https_client_cert needs it; for plain http, Fetch never uses it.
  Ref<GTlsCertificate> client = ClientFromPem();
  ASSERT_TRUE(client);
  for (const char* server : {"http", "https", "https_wrong_host", "https_expired", "https_not_yet_valid",
                             "https_client_cert"}) {
    SCOPED_TRACE(server);
    Reply reply = Fetch(server, Request("GET", "/page?title=Everywhere"), client.get());
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.Title(), "Everywhere");
  }
}

TEST_F(TestServersTest, BasicAuthenticationWantsTheTestPair) {
  const auto& credentials = servers().credentials();
  struct Case {
    const char* name;
    std::string authorization;
    int status;
  };
  // The two wrong halves are tried separately, so a server that checks only the user or only the
  // password would fail. Another scheme and undecodable base64 must be answered with 401 too, not
  // with a server error.
  const Case cases[] = {
      {"no credentials", "", 401},
      {"wrong password", Basic(credentials.user + ":wrong"), 401},
      {"wrong user", Basic("someone:" + credentials.password), 401},
      {"another scheme", "Bearer " + credentials.password, 401},
      {"broken base64", "Basic !!!", 401},
      {"right pair", Basic(credentials.user + ":" + credentials.password), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty authorization sends no header at all, which is a different case from a header with
    // an empty value.
    std::string headers = c.authorization.empty() ? "" : "Authorization: " + c.authorization + "\r\n";
    Reply reply = Fetch("http", Request("GET", "/auth/basic", headers));
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.status, c.status);
    if (c.status == 401) {
      // A 401 must name the scheme and realm, or a browser would not know to ask for a password.
      EXPECT_EQ(reply.Header("www-authenticate"), "Basic realm=\"korvel-test\"");
    } else {
      EXPECT_EQ(reply.Title(), "Authenticated");
    }
  }
}

TEST_F(TestServersTest, DownloadsCarryTheirHeadersAndExactBytes) {
  struct Case {
    const char* target;
    size_t size;
    const char* disposition;
  };
  // The first case gives no size and so checks the default of 4096 bytes.
  const Case cases[] = {
      {"/download/file.bin", 4096, "attachment; filename=\"file.bin\""},
      {"/download/empty.bin?size=0", 0, "attachment; filename=\"empty.bin\""},
      // Several chunks, the last one short and not a whole pattern period.
      {"/download/big.bin?size=100001", 100001, "attachment; filename=\"big.bin\""},
      // A line break in the name must not start a header of its own.
      {"/download/a%0D%0ASet-Cookie:%20x=1.bin?size=10", 10, "attachment; filename=\"a__Set-Cookie: x=1.bin\""},
      {"/download/say%22hi%22.txt?size=3", 3, "attachment; filename=\"say\\\"hi\\\".txt\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Reply reply = Fetch("https", Request("GET", c.target));
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.Header("content-type"), "application/octet-stream");
    EXPECT_EQ(reply.Header("content-disposition"), c.disposition);
    EXPECT_EQ(reply.Header("content-length"), std::to_string(c.size));
    // If the line break in the name went out as it is, the rest of the name would be parsed as a
    // header of its own and counted here.
    EXPECT_EQ(reply.headers.count("set-cookie"), 0u);
    // Must hold before the loop below, which indexes the body up to the expected size.
    ASSERT_EQ(reply.body.size(), c.size);
    // The expected size stands for "no wrong byte". The loop ends at the first mismatch, so a
    // failure names one offset instead of thousands.
    size_t first_wrong = c.size;
    for (size_t i = 0; i < c.size && first_wrong == c.size; ++i) {
      // The pattern starts 3, 10, 17 and repeats every 256 bytes. 100001 is 390 * 256 + 161, so
      // the large download ends in the middle of a period, and a chunk that is lost, repeated or
      // out of place is likely to show.
      if (static_cast<unsigned char>(reply.body[i]) != (i * 7 + 3) % 256) first_wrong = i;
    }
    EXPECT_EQ(first_wrong, c.size) << "the first wrong byte";
  }
}

TEST_F(TestServersTest, PagesBuiltFromQueryValuesKeepThemInert) {
  // Only written into the page as a frame address. Fetch does not load frames, so nothing connects
  // to this port here.
  int refused = servers().Port("refused");
  struct Case {
    std::string target;
    int status;
    std::vector<std::string> present;
    size_t scripts;  // how many script elements the page may hold
  };
  const Case cases[] = {
      {"/page?title=%3Cscript%3Ealert(1)%3C%2Fscript%3E", 200, {"&lt;script&gt;"}, 0},
      // The window.open target is the one value that goes into a script.
      {"/popup/window-open?target=%3C%2Fscript%3E%3Cscript%3Ealert(1)%3C%2Fscript%3E",
       200,
       {"id=\"open\"", "window.open(target)", "\"\\u003c/script\\u003e"},
       1},
      {"/popup/window-open?target=%2Fpage&auto=1", 200, {"const target = \"/page\";", "addEventListener('load'"}, 1},
      {"/popup/blank-link?target=%22%3E%3Cscript%3Ex%3C%2Fscript%3E",
       200,
       {"id=\"link\" target=\"_blank\" href=\"&quot;&gt;&lt;script&gt;x&lt;/script&gt;\""},
       0},
      {"/links?target=%2Fpage%3Ftitle%3DNext", 200, {"<a id=\"link\" href=\"/page?title=Next\""}, 0},
      {"/links?target=javascript:alert(1)", 400, {}, 0},
      {"/popup/window-open?target=%20JavaScript:alert(1)", 400, {}, 0},
      {"/scheme?uri=spotify:track:1", 200, {"href=\"spotify:track:1\""}, 0},
      {"/iframe-fail?port=" + std::to_string(refused),
       200,
       {"<title>Frame host</title>", "src=\"http://127.0.0.1:" + std::to_string(refused) + "/page\""},
       0},
      {"/iframe-fail?port=x%22", 400, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Reply reply = Fetch("http", Request("GET", c.target));
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.status, c.status);
    for (const std::string& text : c.present) EXPECT_NE(reply.body.find(text), std::string::npos) << text;
    size_t scripts = 0;
    // Counts literal "<script" openings. Escaped forms such as "&lt;script" do not match, so a
    // value that broke out of its place would raise the count above the page's own scripts.
    for (size_t at = reply.body.find("<script"); at != std::string::npos; at = reply.body.find("<script", at + 1)) {
      ++scripts;
    }
    EXPECT_EQ(scripts, c.scripts) << reply.body;
  }
}

TEST_F(TestServersTest, EchoHeadersShowsWhatTheClientSent) {
  // The extra header ends with its own line break, as Request requires.
  Reply reply = Fetch("http", Request("GET", "/echo-headers", "X-Korvel-Probe: forty two\r\n"));
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.Header("content-type"), "application/json; charset=utf-8");
  // The name is expected in the case it was sent in, not in lower case.
  EXPECT_NE(reply.body.find("\"X-Korvel-Probe\": \"forty two\""), std::string::npos) << reply.body;
  // No port, because Request writes the bare address into the Host header.
  EXPECT_NE(reply.body.find("\"Host\": \"127.0.0.1\""), std::string::npos) << reply.body;
}

TEST_F(TestServersTest, RedirectLoopPointsAtItself) {
  // Fetch does not follow redirects, so the 302 itself is seen and the loop is never entered.
  Reply reply = Fetch("http", Request("GET", "/redirect-loop"));
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(reply.status, 302);
  EXPECT_EQ(reply.Header("location"), "/redirect-loop");
}

TEST_F(TestServersTest, EveryRequestsCookiesAreWrittenDown) {
  // Earlier tests have already filled the log, so the new entries are looked up from this index
  // on.
  const size_t before = servers().SeenRequests().size();
  ASSERT_TRUE(Fetch("https", Request("GET", "/page?title=With", "Cookie: a=1; b=2\r\n")).ok);
  ASSERT_TRUE(Fetch("http", Request("GET", "/no/such/page")).ok);
  const std::vector<korvel::testing::SeenRequest> seen = servers().SeenRequests();
  // The https and http servers write to one log, and a 404 is recorded as well. The two requests
  // run one after the other, which fixes the order of the entries.
  ASSERT_EQ(seen.size(), before + 2);
  EXPECT_EQ(seen[before].target, "/page?title=With");
  EXPECT_EQ(seen[before].cookie, "a=1; b=2");
  EXPECT_EQ(seen[before + 1].target, "/no/such/page");
  EXPECT_EQ(seen[before + 1].cookie, "");
}

TEST_F(TestServersTest, ClientLeavingMidAnswerLeavesTheServerServing) {
  const std::string cases[] = {"http", "https"};
  for (const std::string& server : cases) {
    SCOPED_TRACE(server);
    GError* error = nullptr;
    int port = servers().Port(server);
    Ref<GSocketConnection> connection = Connect("127.0.0.1", port, &error);
    ASSERT_TRUE(connection) << ErrorText(error);
    GIOStream* stream = G_IO_STREAM(connection.get());
    PeerSeen seen;
    // Declared outside the branch because `stream` points into it for the rest of the round.
    Ref<GIOStream> tls;
    if (server == "https") {
      tls = Handshake(stream, port, nullptr, &seen, &error);
      ASSERT_TRUE(tls) << ErrorText(error);
      stream = tls.get();
    }
    // 64 MiB is far more than the socket buffers take, so the server is still writing when the
    // client goes away.
    ASSERT_TRUE(SendAll(stream, Request("GET", "/download/big.bin?size=67108864"), &error)) << ErrorText(error);
    char some[4096];
    // One successful read shows that the answer had begun before the connection is dropped.
    EXPECT_GT(g_input_stream_read(g_io_stream_get_input_stream(stream), some, sizeof some, nullptr, nullptr), 0);
    // Gone without reading the rest.
    tls.reset();
    // The socket goes after the TLS layer that runs on top of it.
    connection.reset();

    // A fresh connection must be served as usual, so the broken-off write may not have taken the
    // server down with it.
    Reply reply = Fetch(server, Request("GET", "/page?title=Still%20here"));
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.Title(), "Still here");
  }
}

TEST_F(TestServersTest, ServersPresentTheCertificatesTheReportNames) {
  struct Case {
    const char* server;
    const char* certificate;
    bool bad_identity;
    GTlsCertificateFlags date_error;  // none: valid now
  };
  // Expected flags beyond the unknown issuer, which all four share. Each certificate is wrong in
  // at most one further way.
  const Case cases[] = {
      {"https", "self_signed", false, G_TLS_CERTIFICATE_NO_FLAGS},
      {"https_wrong_host", "wrong_host", true, G_TLS_CERTIFICATE_NO_FLAGS},
      {"https_expired", "expired", false, G_TLS_CERTIFICATE_EXPIRED},
      {"https_not_yet_valid", "not_yet_valid", false, G_TLS_CERTIFICATE_NOT_ACTIVATED},
  };
  // Twice each: a second connection must not resume the first one's session
  // and so skip the certificate check.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.server) + (round == 0 ? "" : ", again"));
      const CertificateFacts& facts = servers().Certificate(c.certificate);
      GError* error = nullptr;
      int port = servers().Port(c.server);
      Ref<GSocketConnection> connection = Connect("127.0.0.1", port, &error);
      ASSERT_TRUE(connection) << ErrorText(error);
      PeerSeen seen;
      Ref<GIOStream> tls = Handshake(G_IO_STREAM(connection.get()), port, nullptr, &seen, &error);
      ASSERT_TRUE(tls) << ErrorText(error);
      g_clear_error(&error);
      // Borrowed from the connection, so it is not put into a Ref, and it is valid only while
      // `tls` lives.
      GTlsCertificate* peer = g_tls_connection_get_peer_certificate(G_TLS_CONNECTION(tls.get()));
      ASSERT_NE(peer, nullptr);

      // Nobody this machine trusts signed any of the certificates; the
      // issuer is not all that is wrong with some.
      EXPECT_TRUE(seen.asked);
      // The signal handler's flags are a bit mask, so each kind of error is tested on its own.
      EXPECT_TRUE(seen.errors & G_TLS_CERTIFICATE_UNKNOWN_CA);
      EXPECT_EQ((seen.errors & G_TLS_CERTIFICATE_BAD_IDENTITY) != 0, c.bad_identity);
      // Masks out everything but the two date errors, so that the unknown issuer and a wrong name
      // do not disturb the comparison.
      const auto dates = static_cast<GTlsCertificateFlags>(G_TLS_CERTIFICATE_EXPIRED | G_TLS_CERTIFICATE_NOT_ACTIVATED);
      EXPECT_EQ(seen.errors & dates, c.date_error) << seen.errors;

      std::string der = CertificateDer(peer);
      // The certificate from the wire is compared with the DER file, then with the PEM file, and
      // below with each fact in the report, so all of them must describe the same certificate.
      EXPECT_EQ(der, FileBytes(facts.der_path));
      Ref<GTlsCertificate> from_pem(g_tls_certificate_new_from_file(facts.pem_path.c_str(), nullptr));
      ASSERT_TRUE(from_pem);
      EXPECT_TRUE(g_tls_certificate_is_same(peer, from_pem.get()));

      EXPECT_EQ(CertificateText(peer, "subject-name"), facts.subject);
      EXPECT_EQ(CertificateText(peer, "issuer-name"), facts.issuer);
      EXPECT_EQ(DerSerial(der), facts.serial);
      EXPECT_EQ(CertificateTime(peer, "not-valid-before"), facts.not_before);
      EXPECT_EQ(CertificateTime(peer, "not-valid-after"), facts.not_after);
      // g_get_real_time counts microseconds, while the reported dates are in seconds.
      gint64 now = g_get_real_time() / G_USEC_PER_SEC;
      // Compares two truth values, so it checks both directions: the expired certificate must have
      // ended, and the others must not have.
      EXPECT_EQ(facts.not_after <= now, c.date_error == G_TLS_CERTIFICATE_EXPIRED);
      EXPECT_EQ(facts.not_before > now, c.date_error == G_TLS_CERTIFICATE_NOT_ACTIVATED);
      EXPECT_LT(facts.not_before, facts.not_after);
    }
  }
}

TEST_F(TestServersTest, SelfSignedCertificateIsValidFor127001OnceTrusted) {
  Ref<GTlsCertificate> certificate(
      g_tls_certificate_new_from_file(servers().Certificate("self_signed").pem_path.c_str(), nullptr));
  ASSERT_TRUE(certificate);
  struct Case {
    const char* host;
    GTlsCertificateFlags flags;
  };
  const Case cases[] = {
      {"127.0.0.1", static_cast<GTlsCertificateFlags>(0)},
      {"localhost", static_cast<GTlsCertificateFlags>(0)},
      {"wrong.example", G_TLS_CERTIFICATE_BAD_IDENTITY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    Ref<GSocketConnectable> identity(g_network_address_new(c.host, 443));
    EXPECT_EQ(g_tls_certificate_verify(certificate.get(), identity.get(), certificate.get()), c.flags);
  }
}

TEST_F(TestServersTest, ClientCertificateServerServesOnlyWithTheClientCertificate) {
  const auto& client = servers().client_certificate();
  Ref<GTlsCertificate> from_pem = ClientFromPem();
  ASSERT_TRUE(from_pem);
  EXPECT_EQ(CertificateText(from_pem.get(), "subject-name"), client.subject);
  EXPECT_NE(client.subject.find("CN=Korvel Test Client"), std::string::npos) << client.subject;

  // The PKCS#12 file opens without any password and holds the same certificate.
  std::string p12 = FileBytes(client.p12_path);
  // Shared by the PKCS#12 load and all rounds of the loop below, which clears it each time so that
  // the next call starts with null.
  GError* error = nullptr;
  Ref<GTlsCertificate> from_p12(
      g_tls_certificate_new_from_pkcs12(reinterpret_cast<const guint8*>(p12.data()), p12.size(), nullptr, &error));
  ASSERT_TRUE(from_p12) << ErrorText(error);
  EXPECT_TRUE(g_tls_certificate_is_same(from_p12.get(), from_pem.get()));

  // Signed by the client CA the server trusts.
  Ref<GTlsCertificate> ca(g_tls_certificate_new_from_file(client.ca_pem_path.c_str(), nullptr));
  ASSERT_TRUE(ca);
  // The null identity leaves out the host name check, as this certificate identifies a client.
  // Only its issuer and dates are checked.
  EXPECT_EQ(g_tls_certificate_verify(from_pem.get(), nullptr, ca.get()), static_cast<GTlsCertificateFlags>(0));

  struct Case {
    const char* name;
    GTlsCertificate* certificate;
    bool served;
  };
  const Case cases[] = {
      // Known first: a session it left behind must not let the next one in.
      {"PEM files", from_pem.get(), true},
      {"no certificate", nullptr, false},
      {"PKCS#12", from_p12.get(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int port = servers().Port("https_client_cert");
    Ref<GSocketConnection> connection = Connect("127.0.0.1", port, &error);
    ASSERT_TRUE(connection) << ErrorText(error);
    PeerSeen seen;
    // The outcome of the handshake is itself the result: without a certificate it must fail, so no
    // HTTP request is ever sent.
    Ref<GIOStream> tls = Handshake(G_IO_STREAM(connection.get()), port, c.certificate, &seen, &error);
    EXPECT_EQ(static_cast<bool>(tls), c.served) << ErrorText(error);
    // Clears the error of the expected refusal too; it must be null again before Connect gets it
    // in the next round.
    g_clear_error(&error);
    if (!tls) continue;
    Reply reply = Exchange(tls.get(), Request("GET", "/page?title=Known%20client"));
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.Title(), "Known client");
  }
}

TEST_F(TestServersTest, ProxyForwardsOnlyWithItsPair) {
  const auto& credentials = servers().credentials();
  // A request to a proxy carries the full URL in its request line, not just the path.
  std::string target = servers().Url("http", "/page?title=Via%20proxy");
  struct Case {
    const char* name;
    std::string authorization;
    int status;
  };
  // The pair for the web servers must not open the proxy, which shows that the two are kept apart.
  const Case cases[] = {
      {"no credentials", "", 407},
      {"the web pair", Basic(credentials.user + ":" + credentials.password), 407},
      {"wrong password", Basic(credentials.proxy_user + ":wrong"), 407},
      {"right pair", Basic(credentials.proxy_user + ":" + credentials.proxy_password), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The proxy has its own header and answers 407, so its refusals cannot be mistaken for the 401
    // of a web server.
    std::string headers = c.authorization.empty() ? "" : "Proxy-Authorization: " + c.authorization + "\r\n";
    Reply reply = Fetch("proxy", Request("GET", target, headers));
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.status, c.status);
    if (c.status == 407) {
      EXPECT_EQ(reply.Header("proxy-authenticate"), "Basic realm=\"korvel-proxy\"");
    } else {
      EXPECT_EQ(reply.Title(), "Via proxy");
    }
  }
}

TEST_F(TestServersTest, ProxyTunnelsTlsAfterConnectWithItsPair) {
  const auto& credentials = servers().credentials();
  int https = servers().Port("https");
  // CONNECT names a host and port instead of a URL, and the same text serves as the Host header.
  std::string authority = "127.0.0.1:" + std::to_string(https);
  struct Case {
    const char* name;
    std::string headers;
    const char* status_line;
  };
  const Case cases[] = {
      {"no credentials", "", "HTTP/1.1 407 "},
      {"right pair",
       "Proxy-Authorization: " + Basic(credentials.proxy_user + ":" + credentials.proxy_password) + "\r\n",
       "HTTP/1.1 200 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GError* error = nullptr;
    Ref<GSocketConnection> connection = Connect("127.0.0.1", servers().Port("proxy"), &error);
    ASSERT_TRUE(connection) << ErrorText(error);
    // Written by hand because Request would add "Connection: close", while this connection has to
    // stay open as the tunnel.
    std::string connect = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n" + c.headers + "\r\n";
    ASSERT_TRUE(SendAll(G_IO_STREAM(connection.get()), connect, &error)) << ErrorText(error);
    // ReadAll would wait for a close that does not come once the tunnel is up, so only the head is
    // read.
    std::string head = ReadHead(G_IO_STREAM(connection.get()));
    EXPECT_EQ(head.rfind(c.status_line, 0), 0u) << head;
    // Depends on the answer rather than on the case, so a wrong refusal is reported above and the
    // handshake is not tried on a connection that is no tunnel.
    if (head.rfind("HTTP/1.1 200 ", 0) != 0) continue;
    PeerSeen seen;
    // From here the same socket carries TLS to the https server, so its port, not the proxy's,
    // goes into the expected identity.
    Ref<GIOStream> tls = Handshake(G_IO_STREAM(connection.get()), https, nullptr, &seen, &error);
    ASSERT_TRUE(tls) << ErrorText(error);
    Reply reply = Exchange(tls.get(), Request("GET", "/page?title=Tunnelled"));
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.Title(), "Tunnelled");
  }
}

TEST_F(TestServersTest, RefusedPortRefusesConnections) {
  GError* error = nullptr;
  Ref<GSocketConnection> connection = Connect("127.0.0.1", servers().Port("refused"), &error);
  EXPECT_FALSE(connection);
  // Insists on a refusal: a timeout or an unreachable address would also give no connection, but
  // would not show that the port is closed.
  EXPECT_TRUE(g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED)) << ErrorText(error);
  g_clear_error(&error);
}

TEST_F(TestServersTest, NothingListensBeyond127001) {
  // 127.0.0.2 reaches this machine too, but only a socket bound to every
  // address would answer there.
  for (const char* server : {"http", "https", "https_wrong_host", "https_expired", "https_not_yet_valid",
                             "https_client_cert", "proxy"}) {
    SCOPED_TRACE(server);
    GError* error = nullptr;
    Ref<GSocketConnection> connection = Connect("127.0.0.2", servers().Port(server), &error);
    EXPECT_FALSE(connection);
    // Refused means the address was reached and nothing listens on that port there, which a
    // timeout would not prove.
    EXPECT_TRUE(g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED)) << ErrorText(error);
    g_clear_error(&error);
  }
}

TEST_F(TestServersTest, UrlsNameTheRightSchemeAndPort) {
  EXPECT_EQ(servers().Url("https", "/page?title=x"),
            "https://127.0.0.1:" + std::to_string(servers().Port("https")) + "/page?title=x");
  EXPECT_EQ(servers().Url("http", "/"), "http://127.0.0.1:" + std::to_string(servers().Port("http")) + "/");
  EXPECT_EQ(servers().Url("https_client_cert", "/").rfind("https://", 0), 0u);
  // An unknown name is answered with an empty URL and port -1 rather than with something that
  // looks usable.
  EXPECT_EQ(servers().Url("nonsense", "/"), "");
  EXPECT_EQ(servers().Port("nonsense"), -1);
}

// ran is false when the program could not be started at all. exit_code stays -1 then, and also
// when a signal ended the program.
struct ProgramRun {
  bool ran = false;
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Blocks until the program ends and collects both of its output streams. A null envp passes on
// this process's environment.
ProgramRun RunToEnd(const std::vector<std::string>& argv, gchar** envp) {
  std::vector<gchar*> args;
  // The pointers are borrowed from argv, which outlives the call. GLib asks for non-const strings
  // but does not change them.
  for (const std::string& arg : argv) args.push_back(const_cast<gchar*>(arg.c_str()));
  args.push_back(nullptr);
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  ProgramRun run;
  // Its input is /dev/null: a program that wrongly came up ends at once.
  run.ran =
      g_spawn_sync(nullptr, args.data(), envp, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err, &status, nullptr);
  // WEXITSTATUS has a meaning only after WIFEXITED, so a program killed by a signal keeps the -1.
  if (run.ran && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  run.out = out != nullptr ? out : "";
  run.err = err != nullptr ? err : "";
  g_free(out);
  g_free(err);
  return run;
}

// The first line `fd` gives, or empty when it ended or nothing came for a long
// while (a guard against a hung program, not a measurement).
std::string FirstLine(int fd) {
  // Collects across reads, as a line may arrive in pieces.
  std::string got;
  while (got.find('\n') == std::string::npos) {
    pollfd waiting{fd, POLLIN, 0};
    // The 30 seconds apply to each wait, not to the whole line.
    if (::poll(&waiting, 1, 30000) <= 0) return std::string();
    char buffer[4096];
    ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count <= 0) return std::string();
    got.append(buffer, static_cast<size_t>(count));
  }
  // Whatever arrived behind the first line in the same read is dropped, so this can be called only
  // once per descriptor.
  return got.substr(0, got.find('\n'));
}

// The exit status of `pid` once it ends; -1 if it was killed by a signal or
// had to be killed because it did not end.
int ExitStatus(pid_t pid) {
  int status = 0;
  // 1000 rounds of 10 ms give the program about ten seconds before it is killed.
  for (int i = 0; i < 1000; ++i) {
    // With WNOHANG, waitpid returns 0 while the program still runs. Once it returns the pid, the
    // child is reaped and must not be waited for again.
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    g_usleep(10000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  // Reached only after the kill; the waitpid before it keeps the child from staying behind as a
  // zombie.
  return -1;
}

TEST(TestServersProgram, EndsCleanlyWhenItsInputEndsOrItIsToldTo) {
  struct Case {
    const char* name;
    int signal;  // 0: close its input
  };
  const Case cases[] = {{"end of input", 0}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir scratch("korvel-servers");
    ASSERT_TRUE(scratch.ok());
    std::string script = TestServers::ScriptPath();
    std::string dir = scratch.path().string();
    const gchar* argv[] = {"python3", script.c_str(), "--dir", dir.c_str(), nullptr};
    GPid pid = 0;
    gint input = -1;
    gint output = -1;
    GError* error = nullptr;
    // G_SPAWN_DO_NOT_REAP_CHILD leaves the child to ExitStatus; without it, waitpid there would
    // not find it. The pid and the two pipe ends belong to the test from here on.
    ASSERT_TRUE(g_spawn_async_with_pipes(nullptr, const_cast<gchar**>(argv), nullptr,
                                         static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                                         nullptr, nullptr, &pid, &input, &output, nullptr, &error))
        << ErrorText(error);
    // Waiting for the report means that the servers are up before the program is told to end.
    std::string report = FirstLine(output);
    EXPECT_EQ(report.rfind("{\"ports\": {\"http\": ", 0), 0u) << report;
    // Skips the fixed start of the report; atoi then stops at the first character that is not a
    // digit.
    int http = std::atoi(report.c_str() + std::string("{\"ports\": {\"http\": ").size());

    // In the signal cases the input stays open until the program has ended, so its end can only be
    // due to the signal.
    if (c.signal == 0) {
      ::close(input);
    } else {
      ::kill(pid, c.signal);
    }
    EXPECT_EQ(ExitStatus(pid), 0);
    if (c.signal != 0) ::close(input);
    ::close(output);
    // Its servers went with it.
    Ref<GSocketConnection> connection = Connect("127.0.0.1", http, &error);
    // The port from the report must be closed again, so no server may outlive the program.
    EXPECT_FALSE(connection);
    g_clear_error(&error);
  }
}

TEST(TestServersProgram, StartUpFailuresSayWhatFailedAndExitWithOne) {
  TempDir scratch("korvel-servers");
  ASSERT_TRUE(scratch.ok());
  // A plain file where a folder is expected: it makes creating a folder fail both at this path and
  // below it.
  scratch.Write("occupied", "a file, not a folder");
  // An empty folder, to serve as a PATH on which no program can be found.
  std::filesystem::create_directory(scratch / "no-tools");
  // The interpreter itself, so it still starts with a PATH that lacks openssl.
  ProgramRun python = RunToEnd({"python3", "-c", "import sys; print(sys.executable)"}, nullptr);
  ASSERT_EQ(python.exit_code, 0) << python.err;
  // Cuts off the line break that print adds.
  std::string interpreter = python.out.substr(0, python.out.find('\n'));

  struct Case {
    const char* name;
    std::string dir;
    bool without_openssl;
    std::string mentioned;
  };
  const Case cases[] = {
      {"folder inside a file", (scratch / "occupied" / "servers").string(), false, "occupied"},
      {"folder that is a file", (scratch / "occupied").string(), false, "occupied"},
      {"no openssl", (scratch / "fresh").string(), true, "openssl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, so changing PATH does not touch the environment of the test itself.
    gchar** env = g_get_environ();
    // g_environ_setenv may move the array, so its return value replaces the old pointer.
    if (c.without_openssl) env = g_environ_setenv(env, "PATH", (scratch / "no-tools").c_str(), TRUE);
    ProgramRun run = RunToEnd({interpreter, TestServers::ScriptPath(), "--dir", c.dir}, env);
    g_strfreev(env);
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.exit_code, 1);
    // A failed start must leave standard output empty, since that is where the report of the ports
    // is read from.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("test_servers: ", 0), 0u) << run.err;
    // The first line break has to be the last character, which rules out a Python traceback.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_NE(run.err.find(c.mentioned), std::string::npos) << run.err;
  }
}

}  // namespace
