// Starting this process's window server the first time a top-level window appears.
#include <unistd.h>
#include <windows.h>

#include <memory>
#include <mutex>

#include "ipc.h"
#include "peer_client.h"
#include "ui_thread_query.h"
#include "window_server.h"

namespace win32::ipc {
namespace {

class Publisher {
 public:
  ~Publisher() {
    // A child forked without exec has a copy of the server but not its thread,
    // and the socket belongs to the parent.
    if (::getpid() != owner_pid_) static_cast<void>(server_.release());
  }

  void EnsureStarted() {
    std::lock_guard lock(mutex_);
    if (server_ && owner_pid_ == ::getpid()) return;
    if (server_) static_cast<void>(server_.release());  // The parent's, as above.
    // Asked anew whenever the socket must be made again: the directory may
    // have had to move to the fallback meanwhile.
    server_ = WindowServer::Start([] {
      const std::string directory = RuntimeDirectory();
      return directory.empty() ? directory : directory + '/' + SocketFileName(::getpid());
    });
    owner_pid_ = ::getpid();
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<WindowServer> server_;
  pid_t owner_pid_ = 0;
};

}  // namespace

void EnsurePublishing() {
  AddUiThread(GetCurrentThreadId());
  // Destroyed at exit, which stops the server and removes its socket.
  static Publisher publisher;
  publisher.EnsureStarted();
}

}  // namespace win32::ipc
