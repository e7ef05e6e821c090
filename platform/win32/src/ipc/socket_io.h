// Unix stream sockets with deadlines: every wait on a peer ends in time, so a
// slow or silent peer costs a bounded delay and nothing more.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "unique_fd.h"

namespace win32::ipc {

using SteadyTime = std::chrono::steady_clock::time_point;

// A non-blocking connected socket; invalid when nothing listens at `path` or
// its backlog stays full until the deadline. `path` may be longer than a
// socket address holds (as may ListenUnix's).
UniqueFd ConnectUnix(const std::string& path, SteadyTime deadline);
// A non-blocking listening socket at `path`, readable and writable by us only.
UniqueFd ListenUnix(const std::string& path);

bool SendAll(int fd, std::span<const std::uint8_t> bytes, SteadyTime deadline);
// False when the peer closes early, errs, or the deadline passes first.
bool ReceiveExact(int fd, std::span<std::uint8_t> out, SteadyTime deadline);
// The user id the kernel recorded for the peer when it connected.
std::optional<uid_t> PeerUid(int fd);

}  // namespace win32::ipc
