// A failed TLS check ends WebKit's load at once; the embedder's answer may
// come later. Refused, the failure is raised on the view as a load failure
// with the certificate error, so the client hears it the way it hears every
// other failed load. Allowed, WebKit is told to trust the certificate for
// that host and the address is loaded again.
#include "certificate_errors.h"

#include <string>
#include <utility>

#include "engine/certificates.h"
#include "net_errors.h"
#include "shared/callbacks.h"
#include "shared/rendezvous.h"
#include "web_context.h"
#include "x509_certificate.h"

namespace korvel::webkit {
namespace {

struct FlagMeaning {
  GTlsCertificateFlags flag;
  cef_cert_status_t status;
  cef_errorcode_t error;
  const char* text;
};

// Gravest first: the first flag present names the load's error. An issuer
// nobody trusts comes before a name mismatch, as a self-signed certificate
// usually has both and the embedder may excuse the former.
constexpr FlagMeaning kMeanings[] = {
    {G_TLS_CERTIFICATE_GENERIC_ERROR, CERT_STATUS_INVALID, ERR_CERT_INVALID, "The server's certificate is invalid"},
    {G_TLS_CERTIFICATE_REVOKED, CERT_STATUS_REVOKED, ERR_CERT_REVOKED, "The server's certificate has been revoked"},
    {G_TLS_CERTIFICATE_UNKNOWN_CA, CERT_STATUS_AUTHORITY_INVALID, ERR_CERT_AUTHORITY_INVALID,
     "The server's certificate is not issued by a trusted authority"},
    {G_TLS_CERTIFICATE_BAD_IDENTITY, CERT_STATUS_COMMON_NAME_INVALID, ERR_CERT_COMMON_NAME_INVALID,
     "The server's certificate is for another host"},
    {G_TLS_CERTIFICATE_INSECURE, CERT_STATUS_WEAK_SIGNATURE_ALGORITHM, ERR_CERT_WEAK_SIGNATURE_ALGORITHM,
     "The server's certificate uses an insecure algorithm"},
    {G_TLS_CERTIFICATE_EXPIRED, CERT_STATUS_DATE_INVALID, ERR_CERT_DATE_INVALID,
     "The server's certificate has expired"},
    {G_TLS_CERTIFICATE_NOT_ACTIVATED, CERT_STATUS_DATE_INVALID, ERR_CERT_DATE_INVALID,
     "The server's certificate is not valid yet"},
};

constexpr char kLoadsStartedKey[] = "korvel-loads-started";

const FlagMeaning* GravestOf(GTlsCertificateFlags flags) {
  for (const FlagMeaning& meaning : kMeanings) {
    if ((flags & meaning.flag) != 0) return &meaning;
  }
  return nullptr;
}

std::string ErrorText(GTlsCertificateFlags flags) {
  const FlagMeaning* gravest = GravestOf(flags);
  return gravest != nullptr ? gravest->text : "The server's certificate could not be verified";
}

// How many loads the view started: a load started after a certificate
// failure supersedes it.
guint LoadsStarted(WebKitWebView* view) {
  return GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(view), kLoadsStartedKey));
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_STARTED) return;
  g_object_set_data(G_OBJECT(view), kLoadsStartedKey, GUINT_TO_POINTER(LoadsStarted(view) + 1));
}

std::string Text(const gchar* text) { return text != nullptr ? text : std::string(); }

std::string HostOf(const std::string& uri) {
  GUri* parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (parsed == nullptr) return {};
  std::string host = Text(g_uri_get_host(parsed));
  g_uri_unref(parsed);
  return host;
}

// What a failed load looked like when the embedder was asked, to tell
// whether the view has moved on since.
struct FailedLoad {
  std::string uri;
  GTlsCertificate* certificate = nullptr;  // A reference held by the owner.
  GTlsCertificateFlags flags = G_TLS_CERTIFICATE_NO_FLAGS;
  guint loads_started = 0;
  unsigned loads_requested = 0;
};

using FailedLoadPtr = std::shared_ptr<FailedLoad>;

FailedLoadPtr Remember(WebKitBrowser* browser, WebKitWebView* view, const gchar* uri,
                       GTlsCertificate* certificate, GTlsCertificateFlags flags) {
  auto* failed = new FailedLoad;
  failed->uri = Text(uri);
  failed->certificate = certificate != nullptr ? G_TLS_CERTIFICATE(g_object_ref(certificate)) : nullptr;
  failed->flags = flags;
  failed->loads_started = LoadsStarted(view);
  failed->loads_requested = browser->loads_requested();
  return FailedLoadPtr(failed, [](FailedLoad* load) {
    if (load->certificate != nullptr) g_object_unref(load->certificate);
    delete load;
  });
}

// Whether another load was asked for or started since (the embedder may load
// a page of its own from inside OnCertificateError, which WebKit shows no
// sign of until its web process starts it).
bool Superseded(WebKitBrowser* browser, WebKitWebView* view, const FailedLoad& failed) {
  return browser->loads_requested() != failed.loads_requested || LoadsStarted(view) != failed.loads_started;
}

void RaiseFailure(WebKitWebView* view, const std::string& uri, cef_errorcode_t code, const std::string& text) {
  GError* error = g_error_new_literal(EngineErrorDomain(), code, text.c_str());
  gboolean handled = FALSE;
  g_signal_emit_by_name(view, "load-failed", WEBKIT_LOAD_STARTED, uri.c_str(), error, &handled);
  g_error_free(error);
}

void Conclude(WebKitBrowser* browser, WebKitWebView* view, const FailedLoad& failed, bool allow) {
  if (Superseded(browser, view, failed)) {
    // The page the view is loading now stays; the refused load just ends.
    if (!allow) RaiseFailure(view, failed.uri, ERR_ABORTED, "The load was superseded");
    return;
  }
  WebKitWebContext* context = SharedContext();
  const std::string host = HostOf(failed.uri);
  if (!allow || !browser->IsAlive() || context == nullptr || host.empty() || failed.certificate == nullptr) {
    RaiseFailure(view, failed.uri, CertErrorOf(failed.flags), ErrorText(failed.flags));
    return;
  }
  webkit_web_context_allow_tls_certificate_for_host(context, failed.certificate, host.c_str());
  webkit_web_view_load_uri(view, failed.uri.c_str());
}

gboolean OnTlsErrors(WebKitWebView* view, gchar* failing_uri, GTlsCertificate* certificate,
                     GTlsCertificateFlags flags, gpointer data) {
  CefRefPtr<WebKitBrowser> browser(static_cast<WebKitBrowser*>(data));
  // WebKit finishes this load next: that is no loaded page.
  browser->SetLoadFailed(true);
  const FailedLoadPtr failed = Remember(browser.get(), view, failing_uri, certificate, flags);
  CefRefPtr<CefClient> client = browser->client();
  CefRefPtr<CefRequestHandler> handler = client ? client->GetRequestHandler() : nullptr;
  auto meeting = engine::Rendezvous<bool>::Make([browser, failed](bool allow) {
    browser->OnView([browser, failed, allow](WebKitWebView* now) { Conclude(browser.get(), now, *failed, allow); });
  });
  if (!handler || !browser->IsAlive()) {
    meeting->Returned(false, false);
    return TRUE;
  }
  CefRefPtr<CefRequestCallback> callback =
      new engine::RequestCallbackImpl([meeting](bool allow) { meeting->Answer(allow); });
  const bool waits = handler->OnCertificateError(browser.get(), CertErrorOf(flags), failed->uri,
                                                 engine::MakeSSLInfo(CertStatusOf(flags), CertificateFromTls(certificate)),
                                                 callback);
  callback = nullptr;
  meeting->Returned(waits, false);
  // Handled: WebKit's own error page stays away.
  return TRUE;
}

}  // namespace

cef_cert_status_t CertStatusOf(GTlsCertificateFlags flags) {
  unsigned status = CERT_STATUS_NONE;
  unsigned known = 0;
  for (const FlagMeaning& meaning : kMeanings) {
    known |= meaning.flag;
    if ((flags & meaning.flag) != 0) status |= meaning.status;
  }
  // A condition GIO knows and this table does not still makes the
  // certificate unusable.
  if ((flags & ~known) != 0 || status == CERT_STATUS_NONE) status |= CERT_STATUS_INVALID;
  return static_cast<cef_cert_status_t>(status);
}

cef_errorcode_t CertErrorOf(GTlsCertificateFlags flags) {
  const FlagMeaning* gravest = GravestOf(flags);
  return gravest != nullptr ? gravest->error : ERR_CERT_INVALID;
}

void ConnectCertificateSignals(const CefRefPtr<WebKitBrowser>& browser) {
  WebKitWebView* view = browser->view();
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(&OnTlsErrors), browser.get());
  g_signal_connect(view, "load-changed", G_CALLBACK(&OnLoadChanged), nullptr);
}

}  // namespace korvel::webkit
