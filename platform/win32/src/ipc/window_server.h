// The thread that lets peers of the same user reach this process's windows
// through a Unix socket in the runtime directory.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frame_reader.h"
#include "request_handler.h"
#include "socket_io.h"
#include "unique_fd.h"

namespace win32::ipc {

class WindowServer {
 public:
  // How long a peer has to deliver its whole request, and to take the answer.
  static constexpr std::chrono::milliseconds kPeerWait{500};
  // Peers served at once. Past it the one nearest its deadline is dropped, so
  // idle connections can delay a newcomer by nothing.
  static constexpr std::size_t kMaxPeers = 128;
  // How often the server makes sure its socket is still where peers look.
  static constexpr std::chrono::milliseconds kSocketCheck{1000};

  // Where the socket should be; asked again whenever it has to be made anew
  // (empty: nowhere usable).
  using SocketPathSource = std::function<std::string()>;

  // Listens where `socket_path` says; null when the socket cannot be made.
  static std::unique_ptr<WindowServer> Start(SocketPathSource socket_path);
  // Stops the thread and removes the socket.
  ~WindowServer();

  WindowServer(const WindowServer&) = delete;
  WindowServer& operator=(const WindowServer&) = delete;

 private:
  struct Peer {
    UniqueFd connection;
    SteadyTime deadline;
    FrameReader reader;
    std::vector<std::uint8_t> answer;
    std::size_t sent = 0;
  };

  WindowServer(SocketPathSource socket_path, UniqueFd stop_read, UniqueFd stop_write);
  bool Listen();
  // Whether the socket file is still the one this server bound.
  bool SocketStillInPlace() const;
  void RemoveSocket() const;
  void Run();
  void AcceptPeers();
  // False once the peer is done with, answered or not.
  bool Progress(Peer& peer);

  SocketPathSource socket_path_source_;
  std::string socket_path_;
  dev_t socket_device_ = 0;
  ino_t socket_inode_ = 0;
  UniqueFd listener_;
  UniqueFd stop_read_;
  UniqueFd stop_write_;
  RequestHandler handler_;
  std::list<Peer> peers_;
  std::thread thread_;
};

}  // namespace win32::ipc
