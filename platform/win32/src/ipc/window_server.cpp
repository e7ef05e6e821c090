#include "window_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <vector>

#include "socket_io.h"
#include "wire.h"

namespace win32::ipc {

std::unique_ptr<WindowServer> WindowServer::Start(const std::string& socket_path) {
  UniqueFd listener = ListenUnix(socket_path);
  if (!listener.Valid()) return nullptr;
  int stop_pipe[2];
  if (::pipe2(stop_pipe, O_CLOEXEC) != 0) {
    ::unlink(socket_path.c_str());
    return nullptr;
  }
  return std::unique_ptr<WindowServer>(
      new WindowServer(socket_path, std::move(listener), UniqueFd(stop_pipe[0]), UniqueFd(stop_pipe[1])));
}

WindowServer::WindowServer(std::string socket_path, UniqueFd listener, UniqueFd stop_read, UniqueFd stop_write)
    : socket_path_(std::move(socket_path)),
      listener_(std::move(listener)),
      stop_read_(std::move(stop_read)),
      stop_write_(std::move(stop_write)),
      thread_([this] { Run(); }) {}

WindowServer::~WindowServer() {
  ::unlink(socket_path_.c_str());
  const char stop = 1;
  while (::write(stop_write_.Get(), &stop, 1) < 0 && errno == EINTR) {
  }
  thread_.join();
}

void WindowServer::Run() {
  for (;;) {
    std::array<pollfd, 2> waits{{{listener_.Get(), POLLIN, 0}, {stop_read_.Get(), POLLIN, 0}}};
    if (::poll(waits.data(), waits.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waits[1].revents != 0 || (waits[0].revents & (POLLERR | POLLNVAL)) != 0) return;
    if (waits[0].revents == 0) continue;
    UniqueFd connection(::accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!connection.Valid()) continue;
    // Another user's peer learns nothing, not even whether its request was well formed.
    if (PeerUid(connection.Get()) != ::geteuid()) continue;
    Serve(connection.Get());
  }
}

void WindowServer::Serve(int connection) {
  const SteadyTime deadline = std::chrono::steady_clock::now() + kPeerWait;
  std::array<std::uint8_t, wire::kHeaderSize> header_bytes{};
  if (!ReceiveExact(connection, header_bytes, deadline)) return;
  const std::optional<wire::Header> header = wire::DecodeHeader(header_bytes);
  if (!header) return;
  // Bounded by the header check, whatever the peer announced.
  std::vector<std::uint8_t> payload(header->payload_size);
  if (!ReceiveExact(connection, payload, deadline)) return;
  const std::optional<wire::Request> request = wire::DecodeRequest(*header, payload);
  if (!request) return;

  const auto response = wire::EncodeResponse(handler_.Handle(*request));
  SendAll(connection, response, std::chrono::steady_clock::now() + kPeerWait);
}

}  // namespace win32::ipc
