/*
 * Offers the user's client certificates when a server or proxy requests one. The files in a
 * per-user folder are loaded in name order, and those that yield no certificate or no private key
 * are left out. The remaining ones go to the embedder's handler, and its choice is matched back to
 * its GIO certificate and given to WebKit as a credential. The candidate list and the pending
 * request are shared with the answering closures, since the choice may come after
 * AskClientCertificate has returned.
 */
#include "client_certificates.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "pending_auth_request.h"
#include "shared/callbacks.h"
#include "shared/rendezvous.h"
#include "x509_certificate.h"

namespace korvel::webkit {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  // ASCII folding does not depend on the locale, so .P12 and .p12 are the same type everywhere.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(g_ascii_tolower(static_cast<gchar>(c))); });
  return text;
}

void Complain(const fs::path& file, const std::string& why) {
  std::fprintf(stderr, "korvel: the client certificate \"%s\" is not offered: %s\n", file.c_str(), why.c_str());
}

// Takes over the error and frees it, so the caller must not use it afterwards.
std::string Message(GError* error) {
  std::string text = error != nullptr && error->message != nullptr ? error->message : "it cannot be read";
  if (error != nullptr) g_error_free(error);
  return text;
}

// Whether `certificate` carries a private key it can sign with.
bool HasPrivateKey(GTlsCertificate* certificate) {
  for (const char* property : {"private-key", "private-key-pem"}) {
    GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(certificate), property);
    // A property the class lacks or makes write-only is passed over, since asking GLib for it
    // would just log a warning.
    if (spec == nullptr || (spec->flags & G_PARAM_READABLE) == 0) continue;
    gpointer value = nullptr;
    g_object_get(certificate, property, &value, nullptr);
    if (value == nullptr) continue;
    // g_object_get hands over a reference or copy, released according to the property's type: a
    // byte array or a string.
    if (spec->value_type == G_TYPE_BYTE_ARRAY) {
      g_byte_array_unref(static_cast<GByteArray*>(value));
    } else {
      g_free(value);
    }
    return true;
  }
  return false;
}

GTlsCertificate* LoadPkcs12(const fs::path& file, std::string* why) {
  gchar* bytes = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(file.c_str(), &bytes, &length, &error)) {
    *why = Message(error);
    return nullptr;
  }
  // The null password makes a password-protected file fail here, which the text added to the error
  // explains.
  GTlsCertificate* certificate = g_tls_certificate_new_from_pkcs12(reinterpret_cast<const guint8*>(bytes), length,
                                                                   nullptr, &error);
  g_free(bytes);
  if (certificate == nullptr) *why = Message(error) + " (only files without a password can be used)";
  return certificate;
}

GTlsCertificate* LoadPem(const fs::path& file, std::string* why) {
  fs::path key = file;
  key.replace_extension(".key");
  std::error_code ignored;
  GError* error = nullptr;
  // For site.crt the key is looked for in site.key; without that file, the certificate file itself
  // has to contain it.
  GTlsCertificate* certificate = fs::exists(key, ignored)
                                     ? g_tls_certificate_new_from_files(file.c_str(), key.c_str(), &error)
                                     : g_tls_certificate_new_from_file(file.c_str(), &error);
  if (certificate == nullptr) *why = Message(error);
  return certificate;
}

GTlsCertificate* LoadCandidate(const fs::path& file, std::string* why) {
  const std::string extension = Lower(file.extension().string());
  if (extension == ".p12" || extension == ".pfx") return LoadPkcs12(file, why);
  if (extension == ".pem" || extension == ".crt") return LoadPem(file, why);
  // Leaving why empty marks the file as merely of another kind, so that .key files beside
  // certificates draw no complaint.
  return nullptr;
}

// Owns one reference to each tls certificate and drops them when the last closure sharing the list
// is gone.
struct Candidates {
  std::vector<ClientCertificate> items;
  ~Candidates() {
    for (ClientCertificate& item : items) g_object_unref(item.tls);
  }
};

void Deliver(WebKitAuthenticationRequest* request, GTlsCertificate* chosen) {
  if (chosen == nullptr) {
    // On without a certificate: the server decides whether that will do.
    webkit_authentication_request_authenticate(request, nullptr);
    return;
  }
  WebKitCredential* credential = webkit_credential_new_for_certificate(chosen, WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
  webkit_authentication_request_authenticate(request, credential);
  webkit_credential_free(credential);
}

}  // namespace

std::string ClientCertificateFolder() {
  const char* data_home = g_getenv("XDG_DATA_HOME");
  std::string base;
  // A relative XDG_DATA_HOME is ignored, as is an unset one: with home /home/u the folder becomes
  // /home/u/.local/share/korvel/client-certificates.
  if (data_home != nullptr && g_path_is_absolute(data_home)) {
    base = data_home;
  } else {
    base = (fs::path(g_get_home_dir()) / ".local" / "share").string();
  }
  return (fs::path(base) / "korvel" / "client-certificates").string();
}

std::vector<ClientCertificate> LoadClientCertificates(const std::string& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  // A missing folder sets error at once, so the loop is skipped and the result is empty.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error)) files.push_back(it->path());
  }
  // Directory order is unspecified; sorting makes the first candidate, which is the default
  // choice, predictable.
  std::sort(files.begin(), files.end());
  std::vector<ClientCertificate> result;
  for (const fs::path& file : files) {
    std::string why;
    GTlsCertificate* tls = LoadCandidate(file, &why);
    if (tls == nullptr) {
      if (!why.empty()) Complain(file, why);
      continue;
    }
    if (!HasPrivateKey(tls)) {
      Complain(file, "it holds no private key (put it in the same file or in a .key file beside it)");
      g_object_unref(tls);
      continue;
    }
    // The reference to tls passes to the result, whose receiver has to release it.
    result.push_back(ClientCertificate{CertificateFromTls(tls), tls});
  }
  return result;
}

void AskClientCertificate(const CefRefPtr<WebKitBrowser>& browser, WebKitAuthenticationRequest* request) {
  auto candidates = std::make_shared<Candidates>();
  candidates->items = LoadClientCertificates(ClientCertificateFolder());
  std::shared_ptr<PendingAuthRequest> pending = PendingAuthRequest::Keep(request);
  auto meeting = engine::Rendezvous<CefRefPtr<CefX509Certificate>>::Make(
      [pending, candidates](CefRefPtr<CefX509Certificate> choice) {
        pending->Settle([candidates, choice](WebKitAuthenticationRequest* unanswered) {
          GTlsCertificate* chosen = nullptr;
          for (const ClientCertificate& item : candidates->items) {
            // Compared by object, not by content: null or a certificate that was not offered
            // leaves chosen null, and the request goes on without one.
            if (choice && item.certificate.get() == choice.get()) chosen = item.tls;
          }
          Deliver(unanswered, chosen);
        });
      });
  CefRefPtr<CefX509Certificate> first =
      candidates->items.empty() ? nullptr : candidates->items.front().certificate;
  CefRefPtr<CefClient> client = browser->client();
  CefRefPtr<CefRequestHandler> handler = client ? client->GetRequestHandler() : nullptr;
  if (!handler || !browser->IsAlive()) {
    meeting->Returned(false, first);
    return;
  }
  CefRequestHandler::X509CertificateList offered;
  for (const ClientCertificate& item : candidates->items) offered.push_back(item.certificate);
  // The callback's flag is not looked at; a null certificate alone means that none is to be sent.
  CefRefPtr<CefSelectClientCertificateCallback> callback = new engine::SelectClientCertificateCallbackImpl(
      [meeting](bool, CefRefPtr<CefX509Certificate> cert) { meeting->Answer(std::move(cert)); });
  const gchar* host = webkit_authentication_request_get_host(request);
  const bool decides = handler->OnSelectClientCertificate(
      browser.get(), webkit_authentication_request_is_for_proxy(request), host != nullptr ? host : "",
      static_cast<int>(webkit_authentication_request_get_port(request)), offered, callback);
  callback = nullptr;
  // Left to the engine, the first candidate is presented.
  meeting->Returned(decides, first);
}

}  // namespace korvel::webkit
