/*
 * Sends bytes through a Unix socket whose path may be longer than a socket address can hold. The
 * test listens, connects, accepts and receives in one thread, which works because the kernel
 * queues a connection until it is accepted. One deadline covers the connecting, sending and
 * receiving.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "../../../platform/win32/src/ipc/socket_io.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace win32::ipc;

struct PathCase {
  const char* label;
  std::size_t depth;  // Characters of directory names under the temporary directory.
};

class SocketPathTest : public ::testing::TestWithParam<PathCase> {};

// A socket address holds about a hundred bytes; a runtime directory may be
// deeper than that, and its sockets must work all the same.
TEST_P(SocketPathTest, ListensAndConnectsAtAnyDepth) {
  korvel::testing::TempDir temp;
  ASSERT_TRUE(temp.ok());
  fs::path directory = temp.path();
  // A single file name may not exceed 255 bytes on common file systems, so the depth is split into
  // names of at most 50 characters: 600 gives twelve of them, 10 gives one.
  for (std::size_t left = GetParam().depth; left > 0; left -= std::min<std::size_t>(left, 50)) {
    directory /= std::string(std::min<std::size_t>(left, 50), 'd');
  }
  fs::create_directories(directory);
  const std::string path = (directory / "wnd-1.sock").string();

  UniqueFd listener = ListenUnix(path);
  ASSERT_TRUE(listener.Valid()) << path.size();
  struct stat info {};
  ASSERT_EQ(0, ::lstat(path.c_str(), &info)) << "the socket is where its path says";
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  // Only the owner may read or write the socket file.
  EXPECT_EQ(0600u, info.st_mode & 0777);

  const SteadyTime deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  UniqueFd client = ConnectUnix(path, deadline);
  ASSERT_TRUE(client.Valid());
  EXPECT_EQ(std::optional<uid_t>(::geteuid()), PeerUid(client.Get()));
  const std::array<std::uint8_t, 3> hello = {1, 2, 3};
  ASSERT_TRUE(SendAll(client.Get(), hello, deadline));
  UniqueFd served;
  // An accept that yields nothing is tried again every 10 ms, for about 5 seconds in all, so a
  // failure cannot hang the test.
  for (int i = 0; i < 500 && !served.Valid(); ++i) {
    served.Reset(::accept(listener.Get(), nullptr, nullptr));
    if (!served.Valid()) ::usleep(10 * 1000);
  }
  ASSERT_TRUE(served.Valid());
  std::array<std::uint8_t, 3> got{};
  ASSERT_TRUE(ReceiveExact(served.Get(), got, deadline));
  EXPECT_EQ(hello, got);
}

INSTANTIATE_TEST_SUITE_P(Depths, SocketPathTest,
                         ::testing::Values(PathCase{"Short", 10}, PathCase{"JustOverAnAddress", 100},
                                           PathCase{"VeryDeep", 600}),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.label); });

TEST(SocketPathTest, NothingListeningIsNoConnection) {
  korvel::testing::TempDir temp;
  const SteadyTime deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // This name is valid for a file but too long for a socket address, so the long-path route has to
  // report failure too; the next line takes a short name.
  EXPECT_FALSE(ConnectUnix((temp / std::string(150, 'x')).string(), deadline).Valid());
  EXPECT_FALSE(ConnectUnix((temp / "none.sock").string(), deadline).Valid());
}

}  // namespace
