// The asking side: finds the window servers of this user's other processes
// and exchanges one request with one of them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "wire.h"

namespace win32::ipc {

// How long one exchange may take; longer than a server waits for its UI thread.
inline constexpr std::chrono::milliseconds kExchangeTimeout{2000};

// The socket file name of process `pid` in the runtime directory.
std::string SocketFileName(pid_t pid);
// The process a socket file name belongs to, if it is one.
std::optional<pid_t> SocketOwner(const std::string& file_name);

// Pids with a server socket in `directory`, in increasing order, without this
// process. Sockets of processes that no longer exist are removed on the way.
std::vector<pid_t> ListPeers(const std::string& directory);

// Sends `request` to the server at `socket_path` and reads its answer.
// Nothing when it cannot be reached, is not ours, or answers out of protocol.
std::optional<wire::Response> Exchange(const std::string& socket_path, const wire::Request& request,
                                       std::chrono::milliseconds timeout = kExchangeTimeout);

}  // namespace win32::ipc
