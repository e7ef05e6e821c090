/*
 * Finds peers by the names of their socket files and talks to one over a short-lived connection.
 * ListPeers turns file names back into process ids with SocketOwner, the inverse of
 * SocketFileName, so both must change together. Exchange then sends one frame and reads one
 * fixed-size answer.
 */
#include "peer_client.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>

#include "socket_io.h"

namespace win32::ipc {
namespace {

constexpr std::string_view kSocketPrefix = "wnd-";
constexpr std::string_view kSocketSuffix = ".sock";

// Signal 0 only probes. A process that exists but may not be signalled gives EPERM and so counts
// as alive.
bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string SocketFileName(pid_t pid) {
  return std::string(kSocketPrefix) + std::to_string(pid) + std::string(kSocketSuffix);
}

std::optional<pid_t> SocketOwner(const std::string& file_name) {
  std::string_view name = file_name;
  if (!name.starts_with(kSocketPrefix) || !name.ends_with(kSocketSuffix)) return std::nullopt;
  name.remove_prefix(kSocketPrefix.size());
  name.remove_suffix(kSocketSuffix.size());
  // Refusing a leading zero leaves one valid name per process: "wnd-42.sock" gives 42,
  // "wnd-042.sock" nothing.
  if (name.empty() || name.front() == '0') return std::nullopt;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  // The number must use up the whole name, so "wnd-42x.sock" fails, as do overflow and negative
  // values.
  if (error != std::errc() || end != name.data() + name.size() || pid <= 0) return std::nullopt;
  return pid;
}

std::vector<pid_t> ListPeers(const std::string& directory) {
  std::vector<pid_t> peers;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return peers;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<pid_t> pid = SocketOwner(entry->d_name);
    if (!pid || *pid == self) continue;
    const std::string path = directory + '/' + entry->d_name;
    struct stat info {};
    // lstat does not follow links, so a symbolic link to a socket is skipped too.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid()) continue;
    if (ProcessIsGone(*pid)) {
      ::unlink(path.c_str());
      continue;
    }
    peers.push_back(*pid);
  }
  ::closedir(dir);
  std::sort(peers.begin(), peers.end());
  return peers;
}

std::optional<wire::Response> Exchange(const std::string& socket_path, const wire::Request& request,
                                       std::chrono::milliseconds timeout) {
  const std::vector<std::uint8_t> frame = wire::EncodeRequest(request);
  if (frame.empty()) return std::nullopt;
  // One deadline covers connecting, sending and receiving together, so a slow step leaves less
  // time for the next.
  const SteadyTime deadline = std::chrono::steady_clock::now() + timeout;
  const UniqueFd connection = ConnectUnix(socket_path, deadline);
  // The peer's user is checked before the request is sent, so another user's process never sees
  // it.
  if (!connection.Valid() || PeerUid(connection.Get()) != ::geteuid()) return std::nullopt;
  if (!SendAll(connection.Get(), frame, deadline)) return std::nullopt;
  std::array<std::uint8_t, wire::kResponseSize> answer{};
  if (!ReceiveExact(connection.Get(), answer, deadline)) return std::nullopt;
  return wire::DecodeResponse(answer);
}

}  // namespace win32::ipc
