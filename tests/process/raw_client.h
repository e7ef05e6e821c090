// A deliberately plain Unix socket client for tests that play a misbehaving
// peer: it sends exactly the bytes it is given and reports what came back.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace korvel_test {

class RawClient {
 public:
  explicit RawClient(const std::string& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~RawClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connected() const { return fd_ >= 0; }
  bool Send(const std::vector<std::uint8_t>& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  void FinishSending() { ::shutdown(fd_, SHUT_WR); }

  // Everything the server sends until it closes; nothing if it does not close
  // within `guard_ms` (a guard against a hung test, not a measurement).
  std::optional<std::vector<std::uint8_t>> ReadUntilClosed(int guard_ms = 10000) {
    std::vector<std::uint8_t> received;
    for (;;) {
      pollfd entry{fd_, POLLIN, 0};
      if (::poll(&entry, 1, guard_ms) <= 0) return std::nullopt;
      std::uint8_t buffer[256];
      const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
      if (n <= 0) return received;
      received.insert(received.end(), buffer, buffer + n);
    }
  }

 private:
  int fd_ = -1;
};

}  // namespace korvel_test
