/*
 * Serves the channel from one thread, which polls a wake-up descriptor, the listening socket and
 * the open connections. A connection's first frame must be a Hello with the right token; each
 * later one is decoded as a request and given to the handler, whose answer may be written from
 * another thread. g_server has no lock, so starting, stopping and reading the name or token must
 * not overlap.
 */
#include "hooks_server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "random_hex.h"

namespace korvel::webkit {
namespace {

// Shared between the serving thread and replies still to be sent, so it can outlive its place in
// the server's list.
struct Connection {
  std::mutex mutex;
  // Changed only by the serving thread once shared, which therefore reads it without the mutex; -1
  // means closed, and later answers are dropped.
  int fd = -1;
  bool greeted = false;
};

// Must keep its address while the thread runs, since the thread works on a reference to it.
struct Server {
  int listener = -1;
  int wake = -1;
  std::thread thread;
  HooksRequestHandler handler;
  std::string name;
  std::string token;
};

Server* g_server = nullptr;

// Compares in time independent of where the strings differ.
bool SameToken(const std::string& given, const std::string& token) {
  if (given.size() != token.size()) return false;
  unsigned char difference = 0;
  // A differing byte leaves a bit that later equal bytes cannot clear: 'a' ^ 'c' gives 2, so the
  // result stays nonzero.
  for (size_t i = 0; i < token.size(); ++i) difference |= static_cast<unsigned char>(given[i] ^ token[i]);
  return difference == 0;
}

// The kernel supplies the peer's user id, not the peer itself; a failed query counts as another
// user.
bool SameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

void CloseConnection(Connection& connection) {
  // Waits for an answer being written, so the descriptor is not closed, and its number perhaps
  // reused, in the middle of a frame.
  std::lock_guard lock(connection.mutex);
  if (connection.fd >= 0) close(connection.fd);
  connection.fd = -1;
}

void Send(const std::shared_ptr<Connection>& connection, const wire::Answer& answer) {
  std::lock_guard lock(connection->mutex);
  if (connection->fd >= 0) wire::WriteFrame(connection->fd, wire::Encode(answer));
}

// One frame from a connection; false when it is to be closed.
bool Receive(Server& server, const std::shared_ptr<Connection>& connection) {
  GBytes* frame = wire::ReadFrame(connection->fd);
  if (frame == nullptr) return false;
  bool keep = false;
  if (!connection->greeted) {
    wire::Hello hello;
    keep = wire::Decode(frame, hello) && SameToken(hello.token, server.token);
    connection->greeted = keep;
  } else {
    wire::Request request;
    keep = wire::Decode(frame, request);
    if (keep) {
      // The reply holds its own reference to the connection, so an answer that comes after closing
      // still finds the object.
      server.handler(std::move(request), [connection](wire::Answer answer) { Send(connection, answer); });
    }
  }
  g_bytes_unref(frame);
  return keep;
}

void Accept(Server& server, std::vector<std::shared_ptr<Connection>>& connections) {
  const int fd = accept4(server.listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  if (!SameUser(fd)) {
    close(fd);
    return;
  }
  auto connection = std::make_shared<Connection>();
  connection->fd = fd;
  connections.push_back(std::move(connection));
}

void Serve(Server& server) {
  std::vector<std::shared_ptr<Connection>> connections;
  for (;;) {
    std::vector<pollfd> watched = {{server.wake, POLLIN, 0}, {server.listener, POLLIN, 0}};
    for (const auto& connection : connections) watched.push_back({connection->fd, POLLIN, 0});
    // A failed wait, such as one interrupted by a signal, is simply started again.
    if (poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents != 0) break;
    // Connections first: `connections` lines up with `watched` from 2 on.
    std::vector<std::shared_ptr<Connection>> kept;
    for (size_t i = 0; i < connections.size(); ++i) {
      const short events = watched[i + 2].revents;
      // Hang-ups and errors set events too, so they also lead to a read.
      if (events == 0 || Receive(server, connections[i])) {
        kept.push_back(connections[i]);
      } else {
        CloseConnection(*connections[i]);
      }
    }
    connections = std::move(kept);
    // Accepting comes last because a new connection has no entry in `watched`: with two
    // connections it holds four entries, and a third would look for watched[4], past its end.
    if (watched[1].revents != 0) Accept(server, connections);
  }
  for (const auto& connection : connections) CloseConnection(*connection);
}

// An abstract socket (no file to clean up) named `name`, or -1.
int Listen(const std::string& name) {
  sockaddr_un address;
  // The length goes to bind as well, since an abstract name ends by length and not at a null byte.
  const socklen_t length = wire::AbstractSocketAddress(name, address);
  if (length == 0) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 16) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool StartHooksServer(HooksRequestHandler handler) {
  // A running server ends first, even if the new one then fails to start.
  StopHooksServer();
  auto server = std::make_unique<Server>();
  server->handler = std::move(handler);
  server->name = "korvel-" + std::to_string(getpid()) + "-" + RandomHex(8);
  server->token = RandomHex(32);
  // An empty token must not be served: SameToken would accept an empty one from a peer.
  if (server->token.empty()) {
    std::fprintf(stderr, "korvel: no randomness for the web processes' channel; requests go out unasked\n");
    return false;
  }
  server->listener = Listen(server->name);
  server->wake = eventfd(0, EFD_CLOEXEC);
  if (server->listener < 0 || server->wake < 0) {
    std::fprintf(stderr, "korvel: the web processes' channel cannot be opened (%s); requests go out unasked\n",
                 std::strerror(errno));
    if (server->listener >= 0) close(server->listener);
    if (server->wake >= 0) close(server->wake);
    return false;
  }
  Server& serving = *server;
  server->thread = std::thread([&serving] { Serve(serving); });
  g_server = server.release();
  return true;
}

void StopHooksServer() {
  if (g_server == nullptr) return;
  const std::uint64_t one = 1;
  // Any nonzero count makes the eventfd readable, which ends the loop in Serve.
  if (write(g_server->wake, &one, sizeof one) < 0) std::perror("korvel: waking the request channel");
  // The thread must be gone before its descriptors and Server are released. Calling this from the
  // request handler would make the thread join itself.
  g_server->thread.join();
  close(g_server->listener);
  close(g_server->wake);
  delete g_server;
  g_server = nullptr;
}

std::string HooksServerName() { return g_server != nullptr ? g_server->name : std::string(); }

std::string HooksServerToken() { return g_server != nullptr ? g_server->token : std::string(); }

}  // namespace korvel::webkit
