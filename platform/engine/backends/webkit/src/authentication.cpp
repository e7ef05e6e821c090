/*
 * Answers WebKit's authentication signal, whose request is kept open until somebody decides. A
 * password challenge is copied into plain values and the request is parked in a
 * PendingAuthRequest; the embedder's handler is then asked on the IO thread. A rendezvous joins
 * the handler's return value with its callback, and the outcome settles the parked request with
 * credentials or without. Client certificate requests are passed on to AskClientCertificate, and
 * PIN requests are cancelled at once.
 */
#include "authentication.h"

#include <string>
#include <utility>

#include "client_certificates.h"
#include "pending_auth_request.h"
#include "shared/callbacks.h"
#include "shared/rendezvous.h"
#include "shared/tasks.h"

namespace korvel::webkit {
namespace {

// A copy of what the request says, so that the IO thread can put the question without touching the
// WebKit object.
struct Challenge {
  std::string origin_url;
  bool is_proxy = false;
  std::string host;
  int port = 0;
  std::string realm;
  std::string scheme;
};

// As default-constructed it means a refusal; given tells that apart from an empty user name and
// password.
struct Credentials {
  bool given = false;
  std::string user;
  std::string password;
};

std::string Text(const gchar* text) { return text != nullptr ? text : std::string(); }

// The scheme names the engine reports, as HTTP spells them in lower case.
std::string SchemeName(WebKitAuthenticationScheme scheme) {
  switch (scheme) {
    case WEBKIT_AUTHENTICATION_SCHEME_HTTP_BASIC:
      return "basic";
    case WEBKIT_AUTHENTICATION_SCHEME_HTTP_DIGEST:
      return "digest";
    case WEBKIT_AUTHENTICATION_SCHEME_NTLM:
      return "ntlm";
    case WEBKIT_AUTHENTICATION_SCHEME_NEGOTIATE:
      return "negotiate";
    case WEBKIT_AUTHENTICATION_SCHEME_HTML_FORM:
      return "form";
    default:
      // A scheme not listed above reaches the handler as an empty string.
      return {};
  }
}

std::string OriginOf(WebKitAuthenticationRequest* request) {
  WebKitSecurityOrigin* origin = webkit_authentication_request_get_security_origin(request);
  if (origin == nullptr) return {};
  gchar* text = webkit_security_origin_to_string(origin);
  // Both the origin and its text belong to the caller, so each is released here after use.
  webkit_security_origin_unref(origin);
  std::string result = Text(text);
  g_free(text);
  return result;
}

Challenge ChallengeOf(WebKitAuthenticationRequest* request) {
  Challenge challenge;
  challenge.origin_url = OriginOf(request);
  challenge.is_proxy = webkit_authentication_request_is_for_proxy(request);
  challenge.host = Text(webkit_authentication_request_get_host(request));
  challenge.port = static_cast<int>(webkit_authentication_request_get_port(request));
  challenge.realm = Text(webkit_authentication_request_get_realm(request));
  challenge.scheme = SchemeName(webkit_authentication_request_get_scheme(request));
  return challenge;
}

void Deliver(WebKitAuthenticationRequest* request, const Credentials& credentials) {
  if (!credentials.given) {
    // Declined: the server's own refusal (its 401 or 407 page) is what
    // shows. WebKit's cancel would abort the whole load instead.
    webkit_authentication_request_authenticate(request, nullptr);
    return;
  }
  // Kept for the session, as the page's other requests to the same realm
  // would otherwise each ask again.
  WebKitCredential* credential = webkit_credential_new(credentials.user.c_str(), credentials.password.c_str(),
                                                       WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
  webkit_authentication_request_authenticate(request, credential);
  webkit_credential_free(credential);
}

// IO thread.
void AskOnIo(const CefRefPtr<WebKitBrowser>& browser, const Challenge& challenge,
             const std::shared_ptr<PendingAuthRequest>& pending) {
  // The closure shares ownership of the pending request, so it stays available however late the
  // answer comes.
  auto meeting = engine::Rendezvous<Credentials>::Make([pending](Credentials credentials) {
    pending->Settle([credentials](WebKitAuthenticationRequest* request) { Deliver(request, credentials); });
  });
  CefRefPtr<CefClient> client = browser->client();
  CefRefPtr<CefRequestHandler> handler = client ? client->GetRequestHandler() : nullptr;
  if (!handler || !browser->IsAlive()) {
    // With nobody to ask, false says that no answer will follow, and the empty credentials decline
    // the challenge.
    meeting->Returned(false, Credentials{});
    return;
  }
  CefRefPtr<CefAuthCallback> callback =
      new engine::AuthCallbackImpl([meeting](bool given, std::string user, std::string password) {
        meeting->Answer(Credentials{given, std::move(user), std::move(password)});
      });
  const bool waits = handler->GetAuthCredentials(browser.get(), challenge.origin_url, challenge.is_proxy,
                                                 challenge.host, challenge.port, challenge.realm, challenge.scheme,
                                                 callback);
  // Our reference goes before the return value is reported, so from here on the callback lives
  // just as long as the handler keeps it.
  callback = nullptr;
  meeting->Returned(waits, Credentials{});
}

void AskCredentials(const CefRefPtr<WebKitBrowser>& browser, WebKitAuthenticationRequest* request) {
  const Challenge challenge = ChallengeOf(request);
  // Kept because OnAuthenticate returns without waiting for the answer.
  std::shared_ptr<PendingAuthRequest> pending = PendingAuthRequest::Keep(request);
  if (!engine::PostIo([browser, challenge, pending] { AskOnIo(browser, challenge, pending); })) {
    // No IO thread (the engine is stopping): nobody can answer.
    pending->Settle([](WebKitAuthenticationRequest* unanswered) { webkit_authentication_request_cancel(unanswered); });
  }
}

// Returning TRUE in every case claims the request, which keeps WebKit from handling it itself and
// allows the answer to come later.
gboolean OnAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer data) {
  CefRefPtr<WebKitBrowser> browser(static_cast<WebKitBrowser*>(data));
  switch (webkit_authentication_request_get_scheme(request)) {
    case WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_REQUESTED:
      AskClientCertificate(browser, request);
      return TRUE;
    case WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_PIN_REQUESTED:
      // The certificates offered are files without a PIN; a token asking
      // for one cannot be unlocked here.
      webkit_authentication_request_cancel(request);
      return TRUE;
    default:
      AskCredentials(browser, request);
      return TRUE;
  }
}

}  // namespace

// The connection holds a bare pointer and adds no reference, so the browser has to stay alive
// while the view can still emit the signal.
void ConnectAuthenticationSignals(const CefRefPtr<WebKitBrowser>& browser) {
  g_signal_connect(browser->view(), "authenticate", G_CALLBACK(&OnAuthenticate), browser.get());
}

}  // namespace korvel::webkit
