// Fixed answers to the engine's policy questions: credentials, storage quota,
// invalid server certificates and client certificates.
#include <cstdint>

#include "browser/client_handler.h"
#include "browser/diagnostics.h"
#include "browser/url_prefix.h"
#include "include/cef_command_line.h"
#include "include/cef_ssl_info.h"

namespace client {

namespace {
const int64 kQuotaLimitBytes = 20 * 1024 * 1024;
const char kClientCertificateSwitch[] = "ssl-client-certificate";

// The trusted prefix stands for a server the machine cannot trace to a known
// issuer and that is otherwise sound. The error code names only the gravest
// condition (an unknown issuer outranks a wrong host or date), so the status,
// which holds every condition found, must show nothing else wrong.
bool OnlyTheIssuerIsUnknown(cef_errorcode_t cert_error, CefRefPtr<CefSSLInfo> ssl_info) {
  if (cert_error != ERR_CERT_AUTHORITY_INVALID || !ssl_info) {
    return false;
  }
  const std::uint32_t status = ssl_info->GetCertStatus();
  const auto others = static_cast<cef_cert_status_t>(status & ~std::uint32_t{CERT_STATUS_AUTHORITY_INVALID});
  return (status & CERT_STATUS_AUTHORITY_INVALID) != 0 && !CefIsCertStatusError(others);
}
}  // namespace

bool ClientHandler::GetAuthCredentials(CefRefPtr<CefBrowser> browser, const CefString& origin_url,
                                       bool is_proxy, const CefString& host, int port,
                                       const CefString& realm, const CefString& scheme,
                                       CefRefPtr<CefAuthCallback> callback) {
  const RequestPolicySettings& settings = GetRequestPolicySettings();
  if (settings.auth_user_name.empty()) {
    return false;
  }
  const bool answered = is_proxy || (!settings.auth_test_host.empty() &&
                                     host == CefString(settings.auth_test_host));
  if (!answered) {
    return false;
  }
  callback->Continue(settings.auth_user_name, settings.auth_password);
  return true;
}

bool ClientHandler::OnQuotaRequest(CefRefPtr<CefBrowser> browser, const CefString& origin_url,
                                   int64 new_size, CefRefPtr<CefRequestCallback> callback) {
  callback->Continue(new_size <= kQuotaLimitBytes);
  return true;
}

bool ClientHandler::OnCertificateError(CefRefPtr<CefBrowser> browser, cef_errorcode_t cert_error,
                                       const CefString& request_url,
                                       CefRefPtr<CefSSLInfo> ssl_info,
                                       CefRefPtr<CefRequestCallback> callback) {
  const std::string url = request_url.ToString();
  const std::string& trusted_prefix = GetRequestPolicySettings().trusted_cert_url_prefix;
  if (!trusted_prefix.empty() && StartsWith(url, trusted_prefix) && OnlyTheIssuerIsUnknown(cert_error, ssl_info)) {
    callback->Continue(true);
    return true;
  }

  // Whichever frame made the request, the main frame shows why it failed.
  CefRefPtr<CefX509Certificate> certificate = ssl_info ? ssl_info->GetX509Certificate() : nullptr;
  if (certificate) {
    ShowLoadErrorPage(browser->GetMainFrame(), url, cert_error,
                      CertificateInfoHtml(certificate, ssl_info->GetCertStatus()));
  }
  return false;  // The engine cancels the request.
}

bool ClientHandler::OnSelectClientCertificate(
    CefRefPtr<CefBrowser> browser, bool is_proxy, const CefString& host, int port,
    const X509CertificateList& certificates,
    CefRefPtr<CefSelectClientCertificateCallback> callback) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::GetGlobalCommandLine();
  if (!command_line->HasSwitch(kClientCertificateSwitch)) {
    return false;  // The engine's default choice.
  }

  const std::string wanted = command_line->GetSwitchValue(kClientCertificateSwitch).ToString();
  if (wanted.empty()) {
    callback->Select(nullptr);  // Continue without a certificate.
    return true;
  }

  for (const CefRefPtr<CefX509Certificate>& certificate : certificates) {
    CefRefPtr<CefX509CertPrincipal> subject = certificate->GetSubject();
    if (subject && subject->GetDisplayName().ToString() == wanted) {
      callback->Select(certificate);
      break;
    }
  }
  return true;
}

}  // namespace client
