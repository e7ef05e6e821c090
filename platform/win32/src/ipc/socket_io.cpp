#include "socket_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace win32::ipc {
namespace {

// Room for a burst of starts; the server accepts as fast as peers arrive.
constexpr int kListenBacklog = 64;

// A socket address for `path`, however long the path. A path that does not
// fit in sun_path is reached through the directory's descriptor as
// /proc/self/fd/N/<name>: the kernel walks it like any path, so the directory's
// permissions and the peer checks apply as before, and nothing changes the
// process's working directory under its other threads.
class SocketAddress {
 public:
  bool Fill(const std::string& path) {
    address_ = {};
    address_.sun_family = AF_UNIX;
    if (path.empty()) return false;
    if (path.size() < sizeof(address_.sun_path)) return Copy(path);
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash + 1 == path.size()) return false;
    directory_.Reset(::open(slash == 0 ? "/" : path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!directory_.Valid()) return false;
    return Copy("/proc/self/fd/" + std::to_string(directory_.Get()) + path.substr(slash));
  }
  const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&address_); }
  socklen_t Size() const { return sizeof(address_); }

 private:
  bool Copy(const std::string& path) {
    if (path.size() >= sizeof(address_.sun_path)) return false;
    std::memcpy(address_.sun_path, path.c_str(), path.size() + 1);
    return true;
  }

  sockaddr_un address_{};
  UniqueFd directory_;  // Kept open while the address is in use.
};

int MillisecondsLeft(SteadyTime deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// True when `events` are ready on `fd` before the deadline.
bool WaitFor(int fd, short events, SteadyTime deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, MillisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return false;
  }
}

}  // namespace

UniqueFd ConnectUnix(const std::string& path, SteadyTime deadline) {
  SocketAddress address;
  if (!address.Fill(path)) return UniqueFd();
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return UniqueFd();
  for (;;) {
    if (::connect(fd.Get(), address.Get(), address.Size()) == 0) return fd;
    if (errno == EINTR) continue;
    // A full backlog: the server is busy with other peers for a bounded time.
    if (errno != EAGAIN || std::chrono::steady_clock::now() >= deadline) return UniqueFd();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

UniqueFd ListenUnix(const std::string& path) {
  SocketAddress address;
  if (!address.Fill(path)) return UniqueFd();
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return UniqueFd();
  ::unlink(path.c_str());
  if (::bind(fd.Get(), address.Get(), address.Size()) != 0) return UniqueFd();
  if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd.Get(), kListenBacklog) != 0) {
    ::unlink(path.c_str());
    return UniqueFd();
  }
  return fd;
}

bool SendAll(int fd, std::span<const std::uint8_t> bytes, SteadyTime deadline) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool ReceiveExact(int fd, std::span<std::uint8_t> out, SteadyTime deadline) {
  std::size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::recv(fd, out.data() + got, out.size() - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n == 0) {
      return false;
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(fd, POLLIN, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

std::optional<uid_t> PeerUid(int fd) {
  ucred credentials{};
  socklen_t size = sizeof(credentials);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof(credentials)) {
    return std::nullopt;
  }
  return credentials.uid;
}

}  // namespace win32::ipc
