/*
 * Checks how peer processes are found through the socket files in a directory. SocketOwner reads a
 * process id back from a file name, and ListPeers uses such names to report live peers and to
 * delete the sockets of dead ones. The fixture fills a temporary directory with sockets named
 * after chosen processes and keeps their descriptors open until the test ends.
 */
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../../platform/win32/src/ipc/peer_client.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using win32::ipc::ListPeers;
using win32::ipc::SocketFileName;
using win32::ipc::SocketOwner;

// A name counts only if it is exactly what SocketFileName would write, so signs, leading zeros,
// zero itself and numbers too large for a pid are refused.
TEST(SocketOwnerTest, AcceptsOnlyCanonicalSocketNames) {
  EXPECT_EQ(std::optional<pid_t>(123), SocketOwner(SocketFileName(123)));
  EXPECT_EQ(std::optional<pid_t>(4194304), SocketOwner("wnd-4194304.sock"));
  for (const char* name : {"wnd-.sock", "wnd-0.sock", "wnd-0123.sock", "wnd--5.sock", "wnd-+5.sock", "wnd-12a.sock",
                           "wnd-99999999999999999999.sock", "wnd-12.sock.old", "mutex-Korvel", "wnd-12", ".", ".."}) {
    EXPECT_FALSE(SocketOwner(name).has_value()) << name;
  }
}

class ListPeersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(temp_.ok()); }
  void TearDown() override {
    for (int fd : sockets_) ::close(fd);
  }

  // A bound socket file as the server of `pid` would leave it.
  void PlaceSocket(pid_t pid) {
    const std::string path = (directory_ / SocketFileName(pid)).string();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    // Binding creates the socket file; nothing listens on it.
    ASSERT_EQ(0, ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)));
    sockets_.push_back(fd);
  }

  // The child exits at once and is waited for. Without the wait it would remain as a zombie, whose
  // pid still counts as existing.
  static pid_t DeadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
  }

  korvel::testing::TempDir temp_{"korvel-peers"};
  // Must stay below temp_, whose path it reads when it is initialised.
  fs::path directory_ = temp_.path();
  std::vector<int> sockets_;
};

TEST_F(ListPeersTest, ListsLivePeersAndRemovesDeadOnes) {
  const pid_t dead = DeadPid();
  // Process 1 runs as long as the system or container does.
  const pid_t live = 1;
  const pid_t parent = ::getppid();
  // In a container the parent may be process 1, and then the socket and the plain file below would
  // need the same name.
  if (parent == live) GTEST_SKIP() << "needs two distinct live processes";
  PlaceSocket(dead);
  PlaceSocket(live);
  PlaceSocket(::getpid());
  std::ofstream((directory_ / SocketFileName(parent)).string()) << "not a socket";

  EXPECT_EQ(std::vector<pid_t>{live}, ListPeers(directory_.string()));
  EXPECT_FALSE(fs::exists(directory_ / SocketFileName(dead)));
  EXPECT_TRUE(fs::exists(directory_ / SocketFileName(::getpid()))) << "our own socket is never touched";
  EXPECT_TRUE(fs::exists(directory_ / SocketFileName(parent))) << "only sockets count";
}

TEST_F(ListPeersTest, MissingDirectoryHasNoPeers) { EXPECT_TRUE(ListPeers((directory_ / "none").string()).empty()); }

}  // namespace
