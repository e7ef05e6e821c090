// A recording client that also answers the request handler's questions about
// certificates and credentials the way a test sets it up, and writes down
// what it was asked (from any thread) as short lines:
//   "certificate -202 https://127.0.0.1:PORT/ @ui"
//   "credentials proxy=0 http://127.0.0.1:PORT 127.0.0.1:PORT korvel-test basic @io"
//   "client certificate proxy=0 127.0.0.1:PORT offered=2 @ui"
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "include/cef_request_handler.h"
#include "recording_client.h"

namespace korvel::testing {

class AuthClient : public RecordingClient, public CefRequestHandler {
 public:
  enum class CertificateAnswer {
    kContinue,     // Continue(true) inside the handler.
    kRefuse,       // Returns false.
    kCancel,       // Cancel(), returns true.
    kLoadInstead,  // Loads `load_instead` in the main frame, returns false.
  };
  enum class CredentialsAnswer {
    kGive,     // Continue(user, password).
    kDecline,  // Returns false.
    kCancel,   // Cancel(), returns true.
    kKeep,     // Keeps the callback for the test, returns true.
  };
  enum class ClientCertificateAnswer {
    kEngineChooses,  // Returns false.
    kByName,         // Selects the one whose subject is `client_certificate_name`.
    kNone,           // Select(nullptr).
  };

  // Set before the browser opens.
  CertificateAnswer certificate_answer = CertificateAnswer::kRefuse;
  std::string load_instead;
  CredentialsAnswer credentials_answer = CredentialsAnswer::kDecline;
  std::string user;
  std::string password;
  ClientCertificateAnswer client_certificate_answer = ClientCertificateAnswer::kEngineChooses;
  std::string client_certificate_name;

  std::vector<std::string> asked() const;
  bool WasAsked(const std::string& line) const;
  // The connection information of the last certificate error.
  CefRefPtr<CefSSLInfo> ssl_info() const;
  // The subjects' display names of the client certificates last offered.
  std::vector<std::string> offered() const;
  // The callback kept by CredentialsAnswer::kKeep (null until asked).
  CefRefPtr<CefAuthCallback> kept_callback() const;

  // CefClient:
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  // CefRequestHandler:
  bool GetAuthCredentials(CefRefPtr<CefBrowser> browser, const CefString& origin_url, bool isProxy,
                          const CefString& host, int port, const CefString& realm, const CefString& scheme,
                          CefRefPtr<CefAuthCallback> callback) override;
  bool OnCertificateError(CefRefPtr<CefBrowser> browser, cef_errorcode_t cert_error, const CefString& request_url,
                          CefRefPtr<CefSSLInfo> ssl_info, CefRefPtr<CefRequestCallback> callback) override;
  bool OnSelectClientCertificate(CefRefPtr<CefBrowser> browser, bool isProxy, const CefString& host, int port,
                                 const X509CertificateList& certificates,
                                 CefRefPtr<CefSelectClientCertificateCallback> callback) override;

 private:
  void Ask(const std::string& line);

  mutable std::mutex mutex_;
  std::vector<std::string> asked_;
  CefRefPtr<CefSSLInfo> ssl_info_;
  std::vector<std::string> offered_;
  CefRefPtr<CefAuthCallback> kept_callback_;
};

}  // namespace korvel::testing
