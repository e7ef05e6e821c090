// The local web servers (tests/servers/test_servers.py) for one test program:
// plain HTTP, HTTPS with a self-signed, a wrong-host and a client-certificate
// server, an authenticating proxy and a port kept closed, all on 127.0.0.1.
// The program runs while this object lives and is stopped and reaped with it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvel::testing {

class ChildProcess;

// What openssl says of a server certificate; dates in Unix seconds, names in
// RFC 2253 form (as TLS libraries report them), the serial in upper-case hex.
struct CertificateFacts {
  std::string pem_path;
  std::string der_path;
  std::string subject;
  std::string issuer;
  std::string serial;
  long long not_before = 0;
  long long not_after = 0;
};

struct ClientCertificate {
  std::string pem_path;
  std::string key_path;
  std::string p12_path;  // PKCS#12 without any password
  std::string subject;
  std::string ca_pem_path;  // the CA the client-certificate server trusts
};

struct ServerCredentials {
  std::string user;
  std::string password;
  std::string proxy_user;
  std::string proxy_password;
};

// What the download route sends for a size: a 256-byte pattern over and over.
std::string DownloadBytes(int size);

// A request one of the web servers answered: its target (path and query)
// and the Cookie header it carried (empty when none).
struct SeenRequest {
  std::string target;
  std::string cookie;
};

class TestServers {
 public:
  TestServers();
  ~TestServers();
  TestServers(const TestServers&) = delete;
  TestServers& operator=(const TestServers&) = delete;

  // Starts the servers, their certificates made inside `scratch_dir`; false
  // with the reason in `problem` when they did not come up.
  bool Start(const std::string& scratch_dir, std::string* problem);

  // The port of "http", "https", "https_wrong_host", "https_expired",
  // "https_not_yet_valid", "https_client_cert", "proxy" or "refused"; -1 for
  // any other name.
  int Port(const std::string& name) const;
  // Url("https", "/page?title=x") is "https://127.0.0.1:PORT/page?title=x";
  // empty for an unknown server.
  std::string Url(const std::string& server, const std::string& path) const;
  // "self_signed", "wrong_host", "expired" or "not_yet_valid"; empty facts
  // for any other name.
  const CertificateFacts& Certificate(const std::string& name) const;
  const ClientCertificate& client_certificate() const { return client_; }
  const ServerCredentials& credentials() const { return credentials_; }
  // Every request the web servers answered so far, oldest first.
  std::vector<SeenRequest> SeenRequests() const;

  // The server program in the source tree.
  static std::string ScriptPath();

 private:
  std::unique_ptr<ChildProcess> process_;
  std::map<std::string, int> ports_;
  std::map<std::string, CertificateFacts> certificates_;
  ClientCertificate client_;
  ServerCredentials credentials_;
  std::string cookie_log_;
};

}  // namespace korvel::testing
