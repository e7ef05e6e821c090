/*
 * Turns hellos, requests and answers into GVariant messages and back, and moves them over a socket
 * as frames: a 32-bit length in the machine's own byte order, then the serialized message. A
 * sender passes the result of Encode to WriteFrame; a receiver passes the bytes of ReadFrame to
 * Decode. A frame doesn't say which message it holds, so the receiver must know which one comes
 * next.
 */
#include "hooks_wire.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace korvel::webkit::wire {
namespace {

// The field order here is repeated in the format strings of Encode and Decode; all of them must
// change together, at both ends of the socket.
constexpr char kHelloType[] = "(s)";
constexpr char kRequestType[] = "(tsssa(ss))";
constexpr char kAnswerType[] = "(bsa(ss))";

GVariant* EncodeHeaders(const Headers& headers) {
  GVariantBuilder builder;
  // The type is given up front, so an empty list still ends as a valid a(ss).
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(ss)"));
  for (const auto& [name, value] : headers) g_variant_builder_add(&builder, "(ss)", name.c_str(), value.c_str());
  return g_variant_builder_end(&builder);
}

Headers DecodeHeaders(GVariant* list) {
  Headers headers;
  GVariantIter iter;
  g_variant_iter_init(&iter, list);
  const gchar* name = nullptr;
  const gchar* value = nullptr;
  while (g_variant_iter_next(&iter, "(&s&s)", &name, &value)) headers.emplace_back(name, value);
  return headers;
}

// The message, or null when the bytes are not one of `type` in normal form
// (the peer is not trusted to have serialized it right).
GVariant* Parse(GBytes* data, const char* type) {
  if (data == nullptr) return nullptr;
  // The new message is floating; sinking it gives this function a reference to drop on failure or
  // pass to the caller. Without the normal-form check GLib would put default values in place of
  // malformed parts, and a damaged message would decode as one with empty fields.
  GVariant* message = g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE(type), data, FALSE));
  if (!g_variant_is_normal_form(message)) {
    g_variant_unref(message);
    return nullptr;
  }
  return message;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // send may take only part of the data, so the loop goes on from where it stopped: of 10 bytes
    // with 6 taken, 4 remain. MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE
    // that would end the process.
    const ssize_t sent = send(fd, bytes, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = recv(fd, bytes, size, 0);
    if (got < 0 && errno == EINTR) continue;
    // Zero means the peer closed the connection, which fails the read even when part of the data
    // has arrived.
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

// Each Encode answers a floating reference, which WriteFrame takes over.
GVariant* Encode(const Hello& hello) { return g_variant_new(kHelloType, hello.token.c_str()); }

GVariant* Encode(const Request& request) {
  // Variadic arguments aren't converted to the format's types, so the page id is cast to the exact
  // width of "t". The "@" puts in the finished header array and consumes its floating reference.
  return g_variant_new("(tsss@a(ss))", static_cast<guint64>(request.page_id), request.url.c_str(),
                       request.method.c_str(), request.page_url.c_str(), EncodeHeaders(request.headers));
}

GVariant* Encode(const Answer& answer) {
  return g_variant_new("(bs@a(ss))", static_cast<gboolean>(answer.cancel), answer.url.c_str(),
                       EncodeHeaders(answer.headers));
}

bool Decode(GBytes* data, Hello& hello) {
  GVariant* message = Parse(data, kHelloType);
  if (message == nullptr) return false;
  const gchar* token = nullptr;
  g_variant_get(message, "(&s)", &token);
  hello.token = token;
  g_variant_unref(message);
  return true;
}

bool Decode(GBytes* data, Request& request) {
  GVariant* message = Parse(data, kRequestType);
  if (message == nullptr) return false;
  guint64 page_id = 0;
  const gchar* url = nullptr;
  const gchar* method = nullptr;
  const gchar* page_url = nullptr;
  GVariant* headers = nullptr;
  // The "&s" strings point into `message` and are copied before it is released; "@a(ss)" gives a
  // separate reference that needs its own unref. On a failed parse `request` is left as it was.
  g_variant_get(message, "(t&s&s&s@a(ss))", &page_id, &url, &method, &page_url, &headers);
  request.page_id = page_id;
  request.url = url;
  request.method = method;
  request.page_url = page_url;
  request.headers = DecodeHeaders(headers);
  g_variant_unref(headers);
  g_variant_unref(message);
  return true;
}

bool Decode(GBytes* data, Answer& answer) {
  GVariant* message = Parse(data, kAnswerType);
  if (message == nullptr) return false;
  gboolean cancel = FALSE;
  const gchar* url = nullptr;
  GVariant* headers = nullptr;
  g_variant_get(message, "(b&s@a(ss))", &cancel, &url, &headers);
  answer.cancel = cancel != FALSE;
  answer.url = url;
  answer.headers = DecodeHeaders(headers);
  g_variant_unref(headers);
  g_variant_unref(message);
  return true;
}

socklen_t AbstractSocketAddress(const std::string& name, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  // Zero means the name is empty or doesn't fit beside the leading zero byte.
  if (name.empty() || name.size() + 1 > sizeof address.sun_path) return 0;
  // A leading zero byte, then the name.
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  // Only the bytes in use are counted, because in an abstract address trailing zeros would belong
  // to the name. On Linux "abc" gives 2 + 1 + 3 = 6.
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

bool WriteFrame(int fd, GVariant* message) {
  // Takes over a floating message and releases it on every path, so the caller must not use it
  // afterwards. One over the size limit answers false with nothing written.
  g_variant_ref_sink(message);
  const gsize size = g_variant_get_size(message);
  bool written = false;
  if (size <= kMaxFrameBytes) {
    const auto length = static_cast<std::uint32_t>(size);
    // One buffer, so a frame leaves in one piece.
    std::string frame(reinterpret_cast<const char*>(&length), sizeof length);
    frame.append(static_cast<const char*>(g_variant_get_data(message)), size);
    written = WriteAll(fd, frame.data(), frame.size());
  }
  g_variant_unref(message);
  return written;
}

GBytes* ReadFrame(int fd) {
  std::uint32_t length = 0;
  // The length is checked before memory is allocated, so the peer can't ask for more than the
  // limit.
  if (!ReadAll(fd, &length, sizeof length) || length > kMaxFrameBytes) return nullptr;
  // g_malloc(0) answers null, so an empty frame gets one byte. It yields empty GBytes, while null
  // is kept for failure.
  auto* data = static_cast<char*>(g_malloc(length > 0 ? length : 1));
  if (!ReadAll(fd, data, length)) {
    g_free(data);
    return nullptr;
  }
  return g_bytes_new_take(data, length);
}

}  // namespace korvel::webkit::wire
