/*
 * Records what the browser asks about credentials and certificates, then answers as the public
 * answer fields tell it. Each handler first writes its line through Ask and then uses the callback
 * or returns false to leave it unused. The handlers and the getters share mutex_, which is not
 * held while a callback is called to answer, and the getters return copies or references of their
 * own.
 */
#include "auth_client.h"

#include <algorithm>

#include "include/cef_task.h"

namespace korvel::testing {
namespace {

// Ends each recorded line, so a test can also check on which thread the question came.
std::string ThreadName() {
  if (CefCurrentlyOn(TID_UI)) return "@ui";
  if (CefCurrentlyOn(TID_IO)) return "@io";
  return "@other";
}

// A missing certificate or subject gives an empty name and is never dereferenced.
std::string DisplayName(const CefRefPtr<CefX509Certificate>& certificate) {
  CefRefPtr<CefX509CertPrincipal> subject = certificate ? certificate->GetSubject() : nullptr;
  return subject ? subject->GetDisplayName().ToString() : std::string();
}

}  // namespace

std::vector<std::string> AuthClient::asked() const {
  std::lock_guard lock(mutex_);
  // The copy is made under the lock, so the caller can walk it while handlers add lines.
  return asked_;
}

bool AuthClient::WasAsked(const std::string& line) const {
  std::lock_guard lock(mutex_);
  return std::find(asked_.begin(), asked_.end(), line) != asked_.end();
}

CefRefPtr<CefSSLInfo> AuthClient::ssl_info() const {
  std::lock_guard lock(mutex_);
  return ssl_info_;
}

std::vector<std::string> AuthClient::offered() const {
  std::lock_guard lock(mutex_);
  return offered_;
}

CefRefPtr<CefAuthCallback> AuthClient::kept_callback() const {
  std::lock_guard lock(mutex_);
  return kept_callback_;
}

void AuthClient::Ask(const std::string& line) {
  std::lock_guard lock(mutex_);
  asked_.push_back(line);
}

bool AuthClient::GetAuthCredentials(CefRefPtr<CefBrowser>, const CefString& origin_url, bool isProxy,
                                    const CefString& host, int port, const CefString& realm, const CefString& scheme,
                                    CefRefPtr<CefAuthCallback> callback) {
  Ask("credentials proxy=" + std::to_string(isProxy) + " " + origin_url.ToString() + " " + host.ToString() + ":" +
      std::to_string(port) + " " + realm.ToString() + " " + scheme.ToString() + " " + ThreadName());
  switch (credentials_answer) {
    case CredentialsAnswer::kGive:
      callback->Continue(user, password);
      return true;
    case CredentialsAnswer::kDecline:
      return false;
    case CredentialsAnswer::kCancel:
      callback->Cancel();
      return true;
    case CredentialsAnswer::kKeep: {
      std::lock_guard lock(mutex_);
      // Stored after the line was recorded. A test that needs the callback should wait until
      // kept_callback is not null, not just for the line.
      kept_callback_ = callback;
      return true;
    }
  }
  // Reached only if the field holds a value outside the enum.
  return false;
}

bool AuthClient::OnCertificateError(CefRefPtr<CefBrowser> browser, cef_errorcode_t cert_error,
                                    const CefString& request_url, CefRefPtr<CefSSLInfo> ssl_info,
                                    CefRefPtr<CefRequestCallback> callback) {
  {
    // The block ends before Ask, which locks the same non-recursive mutex and would otherwise
    // deadlock. Storing first also means that whoever sees the line finds its ssl_info.
    std::lock_guard lock(mutex_);
    ssl_info_ = ssl_info;
  }
  Ask("certificate " + std::to_string(cert_error) + " " + request_url.ToString() + " " + ThreadName());
  switch (certificate_answer) {
    case CertificateAnswer::kContinue:
      callback->Continue(true);
      return true;
    case CertificateAnswer::kRefuse:
      return false;
    case CertificateAnswer::kCancel:
      callback->Cancel();
      return true;
    case CertificateAnswer::kLoadInstead:
      // The other page is requested before false is returned for the failing one.
      browser->GetMainFrame()->LoadURL(load_instead);
      return false;
  }
  return false;
}

bool AuthClient::OnSelectClientCertificate(CefRefPtr<CefBrowser>, bool isProxy, const CefString& host, int port,
                                           const X509CertificateList& certificates,
                                           CefRefPtr<CefSelectClientCertificateCallback> callback) {
  {
    std::lock_guard lock(mutex_);
    // Only the latest offer is kept, while the lines in asked_ pile up.
    offered_.clear();
    for (const CefRefPtr<CefX509Certificate>& certificate : certificates) offered_.push_back(DisplayName(certificate));
  }
  Ask("client certificate proxy=" + std::to_string(isProxy) + " " + host.ToString() + ":" + std::to_string(port) +
      " offered=" + std::to_string(certificates.size()) + " " + ThreadName());
  switch (client_certificate_answer) {
    case ClientCertificateAnswer::kEngineChooses:
      return false;
    case ClientCertificateAnswer::kByName:
      for (const CefRefPtr<CefX509Certificate>& certificate : certificates) {
        if (DisplayName(certificate) == client_certificate_name) {
          callback->Select(certificate);
          // The first match ends the search, so two certificates with the same name cannot cause a
          // second Select.
          break;
        }
      }
      return true;
    case ClientCertificateAnswer::kNone:
      // An explicit answer of no certificate, unlike returning false, which leaves the choice to
      // the engine.
      callback->Select(nullptr);
      return true;
  }
  return false;
}

}  // namespace korvel::testing
