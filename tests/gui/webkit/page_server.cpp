/*
 * Serves two fixed HTML pages over loopback HTTP and holds a second port on which connections
 * fail. The constructor lets the system pick both ports and starts a threaded service, whose "run"
 * signal brings each connection to Serve on a worker thread. Serve reads one request, records its
 * path, answers and closes. The recorded paths are shared between the workers and the test, so
 * mutex_ guards them.
 */
#include "page_server.h"

namespace korvel::testing {
namespace {

// Title and text go in unescaped, so they must hold no markup characters.
std::string Page(const std::string& title, const std::string& text) {
  return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body><p>" + text + "</p></body></html>";
}

std::string Response(int status, const char* reason, const std::string& body) {
  // Content-Length counts bytes, as size() does, not characters. no-store keeps pages out of the
  // HTTP cache, so loading one again reaches the server and is recorded again.
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}

// A bound, non-listening socket on 127.0.0.1 (kept so no one else takes the port).
GSocket* BindWithoutListening(int* port, std::string* error) {
  GError* failure = nullptr;
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &failure);
  if (socket == nullptr) {
    *error = failure->message;
    g_error_free(failure);
    return nullptr;
  }
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  // Port 0 asks the system for a free port.
  GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
  const bool bound = g_socket_bind(socket, address, FALSE, &failure);
  g_object_unref(address);
  g_object_unref(loopback);
  if (!bound) {
    *error = failure->message;
    g_error_free(failure);
    g_object_unref(socket);
    return nullptr;
  }
  // Only the bound socket knows which port it was given. If that can't be read the port becomes 0,
  // which makes ok() false.
  GSocketAddress* local = g_socket_get_local_address(socket, nullptr);
  *port = local != nullptr ? g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local)) : 0;
  if (local != nullptr) g_object_unref(local);
  return socket;
}

}  // namespace

PageServer::PageServer() {
  // At most four connections are handled at once, each on its own thread.
  service_ = g_threaded_socket_service_new(4);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
  GSocketAddress* effective = nullptr;
  GError* failure = nullptr;
  // On failure port_ keeps its 0, so ok() is false and error_ holds the reason.
  if (g_socket_listener_add_address(G_SOCKET_LISTENER(service_), address, G_SOCKET_TYPE_STREAM,
                                    G_SOCKET_PROTOCOL_TCP, nullptr, &effective, &failure)) {
    port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(effective));
    g_object_unref(effective);
    // The handler is connected before the service starts, so no connection is accepted without
    // one.
    g_signal_connect(service_, "run", G_CALLBACK(&PageServer::OnRun), this);
    g_socket_service_start(service_);
  } else {
    error_ = failure->message;
    g_error_free(failure);
  }
  g_object_unref(address);
  g_object_unref(loopback);
  refusing_ = BindWithoutListening(&refused_port_, &error_);
}

PageServer::~PageServer() {
  // Dropping the last reference closes the socket and gives up the refused port.
  if (refusing_ != nullptr) g_object_unref(refusing_);
  g_socket_service_stop(service_);
  g_socket_listener_close(G_SOCKET_LISTENER(service_));
  g_signal_handlers_disconnect_by_data(service_, this);
  g_object_unref(service_);
}

std::string PageServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string PageServer::RefusedUrl() const { return "http://127.0.0.1:" + std::to_string(refused_port_) + "/"; }

std::vector<std::string> PageServer::Requests() {
  // Returns a copy made under the lock, since workers may append while the caller reads.
  std::lock_guard lock(mutex_);
  return requests_;
}

gboolean PageServer::OnRun(GThreadedSocketService*, GSocketConnection* connection, GObject*, gpointer self) {
  static_cast<PageServer*>(self)->Serve(connection);
  // TRUE ends the signal's emission: the connection has been dealt with.
  return TRUE;
}

void PageServer::Serve(GSocketConnection* connection) {
  GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
  std::string request;
  char buffer[1024];
  // The headers may arrive in pieces, so reading goes on until the blank line that ends them. The
  // size is checked before each read, so a request can pass 16384 by up to one buffer less a byte.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
    const gssize got = g_input_stream_read(in, buffer, sizeof(buffer), nullptr, nullptr);
    // A client that closes early or fails gets no answer and leaves no recorded path.
    if (got <= 0) return;
    request.append(buffer, static_cast<size_t>(got));
  }
  // "GET /path HTTP/1.1"
  const size_t start = request.find(' ');
  // For "GET /one HTTP/1.1" start is 3 and end is 8, so the path is the 4 characters from index 4,
  // "/one". Without a second space the path is empty, which is recorded and gets the 404.
  const size_t end = start == std::string::npos ? std::string::npos : request.find(' ', start + 1);
  const std::string path = end == std::string::npos ? std::string() : request.substr(start + 1, end - start - 1);
  {
    // Recorded before the answer is written, so a test that sees the page finds its path in
    // Requests(). The lock ends with this block and isn't held during the slower write.
    std::lock_guard lock(mutex_);
    requests_.push_back(path);
  }
  std::string response;
  // The whole path is compared, query included: "/one?x=1" gets the 404.
  if (path == kPageOne) {
    response = Response(200, "OK", Page(kTitleOne, "The first page."));
  } else if (path == kPageTwo) {
    response = Response(200, "OK", Page(kTitleTwo, "The second page."));
  } else {
    response = Response(404, "Not Found", Page("Missing", "Nothing here."));
  }
  g_output_stream_write_all(out, response.data(), response.size(), nullptr, nullptr, nullptr);
  // Closing keeps the promise of the "Connection: close" header; one connection carries one
  // request.
  g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
}

}  // namespace korvel::testing
