// The thread that lets peers of the same user reach this process's windows
// through a Unix socket in the runtime directory.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "request_handler.h"
#include "unique_fd.h"

namespace win32::ipc {

class WindowServer {
 public:
  // How long a peer has to deliver its whole request, and to take the answer.
  static constexpr std::chrono::milliseconds kPeerWait{500};

  // Listens at `socket_path`; null when the socket cannot be made.
  static std::unique_ptr<WindowServer> Start(const std::string& socket_path);
  // Stops the thread and removes the socket.
  ~WindowServer();

  WindowServer(const WindowServer&) = delete;
  WindowServer& operator=(const WindowServer&) = delete;

 private:
  WindowServer(std::string socket_path, UniqueFd listener, UniqueFd stop_read, UniqueFd stop_write);
  void Run();
  void Serve(int connection);

  std::string socket_path_;
  UniqueFd listener_;
  UniqueFd stop_read_;
  UniqueFd stop_write_;
  RequestHandler handler_;
  std::thread thread_;
};

}  // namespace win32::ipc
