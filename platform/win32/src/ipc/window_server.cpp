/*
 * Serves window requests from peers of the same user on one thread. Start binds the socket before
 * launching Run, which polls the stop pipe, the listener and the connected peers together. Each
 * peer is read until its request is complete, then handled and sent its answer, and is dropped
 * when that is done, fails or runs out of time. Once the thread runs, the socket and peer state
 * belong to it alone until the destructor has joined it.
 */
#include "window_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "notice.h"
#include "wire.h"
#include "win32/file_errors.h"

namespace win32::ipc {

std::unique_ptr<WindowServer> WindowServer::Start(SocketPathSource socket_path) {
  int stop_pipe[2];
  if (::pipe2(stop_pipe, O_CLOEXEC) != 0) return nullptr;
  std::unique_ptr<WindowServer> server(
      new WindowServer(std::move(socket_path), UniqueFd(stop_pipe[0]), UniqueFd(stop_pipe[1])));
  if (!server->Listen()) return nullptr;
  server->thread_ = std::thread([raw = server.get()] { raw->Run(); });
  return server;
}

WindowServer::WindowServer(SocketPathSource socket_path, UniqueFd stop_read, UniqueFd stop_write)
    : socket_path_source_(std::move(socket_path)), stop_read_(std::move(stop_read)), stop_write_(std::move(stop_write)) {}

WindowServer::~WindowServer() {
  if (thread_.joinable()) {
    // One byte makes the stop pipe readable, which ends the poll in Run.
    const char stop = 1;
    while (::write(stop_write_.Get(), &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  // Done after the join because Run may itself rebind the socket and change the saved path and
  // inode.
  RemoveSocket();
}

bool WindowServer::Listen() {
  const std::string path = socket_path_source_();
  if (path.empty()) return false;
  UniqueFd listener = ListenUnix(path);
  struct stat info {};
  if (!listener.Valid() || ::lstat(path.c_str(), &info) != 0) {
    NoticeOnce("cannot make the socket " + path + " (" + win32::ErrnoCause(errno) +
               "): a second start will not find this one's windows");
    return false;
  }
  // Runs while the fields still describe the previous socket. If the path has changed, the old
  // file is removed; if it is the same, the new file has another inode and stays.
  RemoveSocket();
  listener_ = std::move(listener);
  socket_path_ = path;
  socket_device_ = info.st_dev;
  socket_inode_ = info.st_ino;
  return true;
}

bool WindowServer::SocketStillInPlace() const {
  struct stat info {};
  return !socket_path_.empty() && ::lstat(socket_path_.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) &&
         info.st_dev == socket_device_ && info.st_ino == socket_inode_;
}

void WindowServer::RemoveSocket() const {
  // Only our own: whatever took the name since belongs to someone else.
  if (SocketStillInPlace()) ::unlink(socket_path_.c_str());
}

void WindowServer::Run() {
  auto next_check = std::chrono::steady_clock::now() + kSocketCheck;
  for (;;) {
    // Rebuilt on every pass, since peers come and go and Listen may have replaced the listener.
    std::vector<pollfd> waits = {{stop_read_.Get(), POLLIN, 0}, {listener_.Get(), POLLIN, 0}};
    SteadyTime wake = next_check;
    for (const Peer& peer : peers_) {
      waits.push_back({peer.connection.Get(), static_cast<short>(peer.answer.empty() ? POLLIN : POLLOUT), 0});
      wake = std::min(wake, peer.deadline);
    }
    // Rounded up so that 0.4 ms left waits 1 ms; rounding down would give 0 and spin until the
    // deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - std::chrono::steady_clock::now());
    if (::poll(waits.data(), waits.size(), static_cast<int>(std::max<std::int64_t>(left.count(), 0))) < 0 &&
        errno != EINTR) {
      return;
    }
    if (waits[0].revents != 0) return;

    const auto now = std::chrono::steady_clock::now();
    // Peers start at index 2, after the stop pipe and the listener, in list order. The index
    // advances even when a peer is erased, so it stays in step with the entries.
    std::size_t index = 2;
    for (auto peer = peers_.begin(); peer != peers_.end(); ++index) {
      const bool ready = waits[index].revents != 0;
      const bool keep = ready ? Progress(*peer) : now < peer->deadline;
      peer = keep ? std::next(peer) : peers_.erase(peer);
    }
    // Accepting comes after the loop above because new peers have no entry in waits yet.
    if ((waits[1].revents & POLLIN) != 0) AcceptPeers();

    // If Listen fails, the saved path and inode stay as they were, so the next check tries again.
    if (now >= next_check) {
      next_check = now + kSocketCheck;
      // A temp cleaner, or a person, removed the socket or its directory:
      // made anew, so a second start still finds this process.
      if (!SocketStillInPlace()) Listen();
    }
  }
}

void WindowServer::AcceptPeers() {
  for (;;) {
    // The listener is non-blocking, so an empty backlog ends the loop with EAGAIN.
    UniqueFd connection(::accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!connection.Valid()) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    // Another user's peer learns nothing, not even whether its request was well formed.
    if (PeerUid(connection.Get()) != ::geteuid()) continue;
    if (peers_.size() >= kMaxPeers) {
      peers_.erase(std::min_element(peers_.begin(), peers_.end(),
                                    [](const Peer& a, const Peer& b) { return a.deadline < b.deadline; }));
    }
    Peer& peer = peers_.emplace_back();
    peer.connection = std::move(connection);
    peer.deadline = std::chrono::steady_clock::now() + kPeerWait;
  }
}

bool WindowServer::Progress(Peer& peer) {
  if (peer.answer.empty()) {
    std::uint8_t buffer[wire::kHeaderSize + wire::kMaxPayloadSize];
    const ssize_t got = ::recv(peer.connection.Get(), buffer, std::min(sizeof(buffer), peer.reader.Wanted()), 0);
    if (got < 0) return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
    if (got == 0) return false;
    switch (peer.reader.Add({buffer, static_cast<std::size_t>(got)})) {
      case FrameReader::State::kNeedMore:
        return std::chrono::steady_clock::now() < peer.deadline;
      case FrameReader::State::kMalformed:
        return false;
      case FrameReader::State::kComplete:
        break;
    }
    // Applied on the owner's UI thread; the wait for it is bounded there.
    peer.answer = AnswerRequest(handler_, peer.reader.Request());
    // The time starts afresh because the handler may have waited up to 1000 ms for a UI thread,
    // longer than the 500 ms a peer is given.
    peer.deadline = std::chrono::steady_clock::now() + kPeerWait;
  }
  const ssize_t sent = ::send(peer.connection.Get(), peer.answer.data() + peer.sent, peer.answer.size() - peer.sent,
                              MSG_NOSIGNAL);
  if (sent < 0) return (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) &&
                       std::chrono::steady_clock::now() < peer.deadline;
  peer.sent += static_cast<std::size_t>(sent);
  // After 12 of 20 bytes this is true, and Run waits for POLLOUT to send the other 8; at 20 it is
  // false and the connection is closed.
  return peer.sent < peer.answer.size();
}

}  // namespace win32::ipc
