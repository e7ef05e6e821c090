/*
 * Lets WebKit load what a resource handler produces, through a URI scheme of the engine's own.
 * ServeThroughScheme stores a handler and its request under a random token and returns an address
 * with that token as its host. When WebKit loads the address, OnSchemeRequest takes the entry out
 * of the table, has the handler run on the IO thread, and Answer builds the response back on the
 * UI thread. The table is shared between threads under g_mutex; entries not loaded by then are
 * cancelled by ForgetServedRequests.
 */
#include "served_requests.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

#include "net_errors.h"
#include "random_hex.h"
#include "shared/resource_handler_run.h"
#include "shared/tasks.h"

namespace korvel::webkit {
namespace {

constexpr char kScheme[] = "korvel-served";

struct Pending {
  CefRefPtr<CefResourceHandler> handler;
  CefRefPtr<CefRequest> request;
};

std::mutex g_mutex;

// Never deleted, so it outlasts static destruction. Callers hold g_mutex.
std::map<std::string, Pending>& Table() {
  static auto* table = new std::map<std::string, Pending>();
  return *table;
}

// The pending request the address names; each is served once.
bool Take(const gchar* address, Pending& pending) {
  GUri* uri = address != nullptr ? g_uri_parse(address, G_URI_FLAGS_NONE, nullptr) : nullptr;
  if (uri == nullptr) return false;
  // Copied, because the host string belongs to `uri` and goes with the unref below.
  const std::string token = g_uri_get_host(uri) != nullptr ? g_uri_get_host(uri) : "";
  g_uri_unref(uri);
  std::lock_guard lock(g_mutex);
  auto found = Table().find(token);
  if (found == Table().end()) return false;
  pending = std::move(found->second);
  Table().erase(found);
  return true;
}

// Leaves the reference count of `request` alone: a caller that took a reference drops it itself.
void FinishWithError(WebKitURISchemeRequest* request, cef_errorcode_t code, const char* text) {
  GError* error = g_error_new_literal(EngineErrorDomain(), code, text);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// UI thread: what the handler gave becomes the response.
void Answer(WebKitURISchemeRequest* request, const engine::HandlerServed& served) {
  if (served.error != ERR_NONE) {
    FinishWithError(request, served.error, "the resource handler did not serve the request");
    return;
  }
  if (!served.redirect.empty()) {
    std::fprintf(stderr, "korvel: a resource handler's redirect to %s is not followed on WebKit\n",
                 served.redirect.c_str());
    FinishWithError(request, ERR_UNSAFE_REDIRECT, "redirects of resource handlers are not followed");
    return;
  }
  // g_bytes_new copies the body, so the stream does not depend on `served` once this function
  // returns.
  GBytes* bytes = g_bytes_new(served.body.data(), served.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(served.body.size()));
  CefRefPtr<engine::ResponseImpl> head = served.response;
  // A status of 0 counts as not set and is sent as 200; an empty MIME type likewise becomes
  // text/html below.
  const int status = head->GetStatus() != 0 ? head->GetStatus() : 200;
  const std::string reason = head->GetStatusText().ToString();
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reason.empty() ? nullptr : reason.c_str());
  const std::string mime_type = head->GetMimeType().ToString();
  webkit_uri_scheme_response_set_content_type(response, mime_type.empty() ? "text/html" : mime_type.c_str());
  CefResponse::HeaderMap header_map;
  head->GetHeaderMap(header_map);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : header_map) {
    // Appending instead of replacing keeps repeated names, such as two Set-Cookie headers, as
    // separate entries.
    soup_message_headers_append(headers, name.ToString().c_str(), value.ToString().c_str());
  }
  // The response takes ownership of `headers`, which is why they are not released with the other
  // objects below.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// UI thread. The handler runs on the IO thread; the answer comes back here.
void OnSchemeRequest(WebKitURISchemeRequest* request, gpointer) {
  Pending pending;
  if (!Take(webkit_uri_scheme_request_get_uri(request), pending)) {
    FinishWithError(request, ERR_FILE_NOT_FOUND, "nothing is served at this address");
    return;
  }
  // Keeps the request alive across both thread hops. The reference is dropped after Answer, or
  // below when the IO thread takes no task.
  g_object_ref(request);
  const bool posted = engine::PostIo([request, pending] {
    engine::RunResourceHandler(pending.handler, pending.request, nullptr, [request](engine::HandlerServed served) {
      // Not answered when the engine is stopping: WebKit goes with it, and
      // the request may only be touched on the UI thread.
      engine::PostUi([request, served] {
        Answer(request, served);
        g_object_unref(request);
      });
    });
  });
  // The task will not run, so its reference is still held here; this is the UI thread, so the
  // request can be finished at once.
  if (!posted) {
    FinishWithError(request, ERR_ABORTED, "the engine is stopping");
    g_object_unref(request);
  }
}

}  // namespace

void RegisterServedScheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kScheme, &OnSchemeRequest, nullptr, nullptr);
  // Served into https pages and to their scripts like the address asked.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

std::string ServeThroughScheme(CefRefPtr<CefResourceHandler> handler, CefRefPtr<CefRequest> request) {
  const std::string token = RandomHex(16);
  // Without a token nothing is stored. The resource hooks take the empty address as not served,
  // cancel the handler and let the request go to the network.
  if (token.empty()) return {};
  std::lock_guard lock(g_mutex);
  Table()[token] = Pending{std::move(handler), std::move(request)};
  return std::string(kScheme) + "://" + token + "/";
}

void ForgetServedRequests() {
  // The entries are swapped out under the lock and cancelled after it is released: g_mutex is not
  // recursive, so a Cancel that came back to this table would otherwise deadlock.
  std::map<std::string, Pending> forgotten;
  {
    std::lock_guard lock(g_mutex);
    forgotten.swap(Table());
  }
  for (auto& [token, pending] : forgotten) pending.handler->Cancel();
}

}  // namespace korvel::webkit
