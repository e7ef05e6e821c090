// Handles for windows of other processes, and the window functions on them.
#include <windows.h>

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "ipc.h"
#include "peer_client.h"
#include "wire.h"

namespace win32::ipc {
namespace {

struct RemoteWindow {
  pid_t pid;
  std::uint64_t window;
};

// A remote handle is the address of its record here, which no local window
// can share. Records live as long as the process, so a handle never dangles
// and finding the same window again gives the same handle.
class RemoteHandles {
 public:
  HWND HandleFor(pid_t pid, std::uint64_t window) {
    std::lock_guard lock(mutex_);
    auto& record = by_window_[{pid, window}];
    if (!record) {
      record = std::make_unique<RemoteWindow>(RemoteWindow{pid, window});
      by_handle_.emplace(reinterpret_cast<std::uintptr_t>(record.get()), *record);
    }
    return reinterpret_cast<HWND>(record.get());
  }

  std::optional<RemoteWindow> Find(HWND hwnd) {
    std::lock_guard lock(mutex_);
    auto found = by_handle_.find(reinterpret_cast<std::uintptr_t>(hwnd));
    if (found == by_handle_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::mutex mutex_;
  std::map<std::pair<pid_t, std::uint64_t>, std::unique_ptr<RemoteWindow>> by_window_;
  std::unordered_map<std::uintptr_t, RemoteWindow> by_handle_;
};

// Never destroyed: window calls may come from threads still running at exit.
RemoteHandles& TheRemoteHandles() {
  static RemoteHandles* handles = new RemoteHandles;
  return *handles;
}

std::optional<wire::Response> AskOwner(const RemoteWindow& remote, wire::Request request) {
  const std::string directory = RuntimeDirectory();
  if (directory.empty()) return std::nullopt;
  request.window = remote.window;
  return Exchange(directory + '/' + SocketFileName(remote.pid), request);
}

// The value of an OK answer, or nothing with the window error set.
std::optional<std::uint64_t> AskAbout(HWND hwnd, const wire::Request& request) {
  const std::optional<RemoteWindow> remote = TheRemoteHandles().Find(hwnd);
  std::optional<wire::Response> response;
  if (remote) response = AskOwner(*remote, request);
  if (!response || response->status != wire::Status::kOk) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return std::nullopt;
  }
  return response->value;
}

}  // namespace

HWND FindRemoteWindow(const std::wstring& class_name, const std::wstring* title) {
  const std::string directory = RuntimeDirectory();
  if (directory.empty()) return nullptr;
  wire::Request request;
  request.operation = wire::Operation::kFind;
  request.class_name = class_name;
  if (title) request.title = *title;
  for (pid_t pid : ListPeers(directory)) {
    const std::optional<wire::Response> response = Exchange(directory + '/' + SocketFileName(pid), request);
    if (response && response->status == wire::Status::kOk && response->value != 0) {
      return TheRemoteHandles().HandleFor(pid, response->value);
    }
  }
  return nullptr;
}

bool IsRemoteWindow(HWND hwnd) { return hwnd != nullptr && TheRemoteHandles().Find(hwnd).has_value(); }

BOOL RemoteShowWindow(HWND hwnd, int cmd_show) {
  if (!wire::IsAllowedShowCommand(cmd_show)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  wire::Request request;
  request.operation = wire::Operation::kShow;
  request.show_command = cmd_show;
  const std::optional<std::uint64_t> was_visible = AskAbout(hwnd, request);
  return was_visible && *was_visible != 0 ? TRUE : FALSE;
}

BOOL RemoteSetForegroundWindow(HWND hwnd) {
  wire::Request request;
  request.operation = wire::Operation::kForeground;
  const std::optional<std::uint64_t> done = AskAbout(hwnd, request);
  return done && *done != 0 ? TRUE : FALSE;
}

BOOL RemoteIsWindow(HWND hwnd) {
  wire::Request request;
  request.operation = wire::Operation::kIsWindow;
  const std::optional<std::uint64_t> alive = AskAbout(hwnd, request);
  return alive && *alive != 0 ? TRUE : FALSE;
}

}  // namespace win32::ipc
