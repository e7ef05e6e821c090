/*
 * Sends malformed, incomplete and unauthorised requests to a running fake instance over its socket
 * and checks that they change nothing. Each test starts its own instance and first learns the main
 * window's handle through a proper FIND. The byte-level cases write raw frames and expect a
 * hang-up without an answer, while the window and user tests build proper requests that must be
 * turned down. Most then repeat the FIND, to show that the instance still runs and gives the same
 * handle.
 */
#include <poll.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../../platform/win32/src/ipc/wire.h"
#include "process/fake_instance.h"
#include "process/raw_client.h"

namespace {

namespace wire = win32::ipc::wire;
using Bytes = std::vector<std::uint8_t>;
using korvel_test::FakeInstance;
using korvel_test::RawClient;

// Generous: the answer only has to come, not to come fast.
constexpr std::chrono::milliseconds kPatientExchange{10000};

wire::Request FindMain() {
  wire::Request request;
  request.operation = wire::Operation::kFind;
  request.class_name = L"MainWndClass";
  return request;
}

// Builds the twelve-byte frame header by hand, so a test can announce an operation or size the
// real encoder would not produce. The size goes out lowest byte first: 12 becomes 0C 00 00 00. It
// is not checked against the payload that follows.
Bytes Header(std::uint8_t operation, std::uint32_t payload_size) {
  Bytes header = {'K', 'W', 'N', 'D', wire::kVersion, operation, 0, 0};
  for (int i = 0; i < 4; ++i) header.push_back(static_cast<std::uint8_t>(payload_size >> (8 * i)));
  return header;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class HostilePeerTest : public ::testing::Test {
 public:
  // A well-formed SHOW of the real window, but for `command`.
  Bytes ShowFrame(std::uint32_t command) const {
    // Eight bytes of window handle and four of command, both lowest byte first, make a payload of
    // 12 bytes. Only the command can be wrong, so a refusal cannot be blamed on the frame or the
    // window.
    Bytes payload;
    for (int i = 0; i < 8; ++i) payload.push_back(static_cast<std::uint8_t>(window_ >> (8 * i)));
    for (int i = 0; i < 4; ++i) payload.push_back(static_cast<std::uint8_t>(command >> (8 * i)));
    return Concat(Header(2, static_cast<std::uint32_t>(payload.size())), payload);
  }

 protected:
  void SetUp() override {
    // A failed assertion here keeps the test body from running, so the tests can rely on window_
    // being a handle the instance gave out.
    ASSERT_EQ("READY guard=owned", instance_.ReadyLine());
    const std::optional<wire::Response> found = win32::ipc::Exchange(instance_.SocketPath(), FindMain(), kPatientExchange);
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(wire::Status::kOk, found->status);
    window_ = found->value;
  }

  // The owner survived and still serves a well-formed request.
  void ExpectStillServing() {
    EXPECT_TRUE(instance_.Process().Running());
    const std::optional<wire::Response> found = win32::ipc::Exchange(instance_.SocketPath(), FindMain(), kPatientExchange);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(wire::Status::kOk, found->status);
    EXPECT_EQ(window_, found->value);
  }

  // The test framework builds a new fixture for each test, so windows named by a FIND in one test
  // are not already named in the next.
  FakeInstance instance_;
  std::uint64_t window_ = 0;
};

// The bytes come from a function because some depend on window_, which is known only after
// SetUp(). With then_stays_silent the peer keeps its sending side open, so the server gets no end
// of input to react to.
struct HostileCase {
  const char* label;
  std::function<Bytes(const HostilePeerTest&)> bytes;
  bool then_stays_silent;
};

class HostileBytesTest : public HostilePeerTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileBytesTest, IsDroppedWithoutAnAnswerAndHarmsNothing) {
  const HostileCase& c = GetParam();
  // The window's state is compared before and after, since a request could be dropped without an
  // answer and still have been acted on.
  const std::string before = instance_.State();
  {
    RawClient peer(instance_.SocketPath());
    ASSERT_TRUE(peer.Connected());
    const Bytes bytes = c.bytes(*this);
    if (!bytes.empty()) peer.Send(bytes);
    if (!c.then_stays_silent) peer.FinishSending();
    // No value means the connection was not seen to close; an empty value means it closed without
    // sending a byte, which is the one accepted outcome.
    const std::optional<Bytes> answer = peer.ReadUntilClosed();
    ASSERT_TRUE(answer.has_value()) << "the server must hang up on its own";
    EXPECT_TRUE(answer->empty());
  }
  ExpectStillServing();
  EXPECT_EQ(before, instance_.State());
}

Bytes Garbage() {
  // Longer than a header, so the server gets enough bytes to judge, but the first four are not
  // KWND.
  const std::string text = "GET / HTTP/1.1\r\nHost: korvel\r\n\r\n";
  return Bytes(text.begin(), text.end());
}

Bytes TruncatedFind() {
  Bytes frame = wire::EncodeRequest(FindMain());
  // The header still announces the full payload, so the server is left waiting for three bytes
  // that never come.
  frame.resize(frame.size() - 3);
  return frame;
}

INSTANTIATE_TEST_SUITE_P(
    Peers, HostileBytesTest,
    ::testing::Values(
        HostileCase{"Garbage", [](const HostilePeerTest&) { return Garbage(); }, false},
        HostileCase{"HugeLength", [](const HostilePeerTest&) { return Concat(Header(1, 0xFFFFFFFFu), Bytes(64, 'A')); },
                    false},
        HostileCase{"JustOverTheLimit",
                    [](const HostilePeerTest&) {
                      // Unlike the case above, which announces 4294967295 bytes and sends 64, this
                      // one sends all it announces, so only the limit itself is exceeded by one
                      // byte.
                      const auto size = static_cast<std::uint32_t>(wire::kMaxPayloadSize + 1);
                      return Concat(Header(1, size), Bytes(size, 'A'));
                    },
                    false},
        HostileCase{"TruncatedThenClosed", [](const HostilePeerTest&) { return TruncatedFind(); }, false},
        HostileCase{"TruncatedThenSilent", [](const HostilePeerTest&) { return TruncatedFind(); }, true},
        HostileCase{"SilentFromTheStart", [](const HostilePeerTest&) { return Bytes{}; }, true},
        HostileCase{"UnsupportedOperation", [](const HostilePeerTest&) { return Concat(Header(9, 8), Bytes(8, 0)); },
                    false},
        HostileCase{"ShowCommandOutsideTheSet",
                    [](const HostilePeerTest& test) { return test.ShowFrame(0x7FFFFFFF); },
                    false}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.label); });

// The order matters: the decoy must be tried before the FIND below names it, because the same
// request is expected to succeed afterwards.
TEST_F(HostilePeerTest, ActsOnlyOnWindowsAFindHasNamed) {
  auto show = [&](std::uint64_t window) {
    wire::Request request;
    request.operation = wire::Operation::kShow;
    request.window = window;
    request.show_command = 0;  // SW_HIDE
    return win32::ipc::Exchange(instance_.SocketPath(), request, kPatientExchange);
  };
  // A real window, but no FIND has named it to anyone.
  const std::optional<wire::Response> guessed = show(instance_.Decoy());
  ASSERT_TRUE(guessed.has_value());
  EXPECT_EQ(wire::Status::kNotFound, guessed->status);
  // A value close to a real handle, the null handle and one with all bits set.
  for (std::uint64_t nonsense : {window_ + 8, std::uint64_t{0}, ~std::uint64_t{0}}) {
    const std::optional<wire::Response> answer = show(nonsense);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(wire::Status::kNotFound, answer->status);
  }

  wire::Request find_decoy;
  find_decoy.operation = wire::Operation::kFind;
  find_decoy.class_name = L"DecoyWndClass";
  const std::optional<wire::Response> found = win32::ipc::Exchange(instance_.SocketPath(), find_decoy, kPatientExchange);
  ASSERT_TRUE(found.has_value());
  // This also proves that the handle tried first was the real decoy; FakeInstance falls back to 0
  // when it gets no DECOY line, and 0 would be refused anyway.
  EXPECT_EQ(instance_.Decoy(), found->value);
  const std::optional<wire::Response> named = show(instance_.Decoy());
  ASSERT_TRUE(named.has_value());
  EXPECT_EQ(wire::Status::kOk, named->status);
  EXPECT_EQ(1u, named->value) << "still visible: the guessed request did nothing";
}

// The kernel records the peer's effective user id at connect time. A child of
// a root test connects with another effective user id while keeping root's
// file-system identity, so it gets past the directory permissions and only
// the server's own check can stop it.
TEST_F(HostilePeerTest, PeerOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const std::string path = instance_.SocketPath();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  // The address and the encoded request are prepared before fork() because building them allocates
  // memory.
  const Bytes request = wire::EncodeRequest(FindMain());

  // Only system calls after fork(): no allocation, no locks.
  const pid_t child = ::fork();
  if (child == 0) {
    // seteuid() moves the file-system identity along with the effective one, so root's has to be
    // put back afterwards, not before.
    if (::seteuid(65534) != 0) ::_exit(10);
    ::setfsuid(0);
    // setfsuid() does not report failure. Passing -1 changes nothing and returns the current
    // value, which must be 0 for the connect to get past the directory.
    if (static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) != 0) ::_exit(11);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) ::_exit(12);
    // The server may hang up before the request is even written.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
      ::_exit(errno == EPIPE || errno == ECONNRESET ? 0 : 13);
    }
    pollfd entry{fd, POLLIN, 0};
    // The parent waits for this child without a limit, so the wait for an answer needs one here.
    if (::poll(&entry, 1, 10000) <= 0) ::_exit(14);
    std::uint8_t byte;
    const ssize_t got = ::recv(fd, &byte, 1, 0);
    // Hanging up on unread data resets the connection; either way nothing came back.
    ::_exit(got == 0 || (got < 0 && errno == ECONNRESET) ? 0 : (got > 0 ? 1 : 15));
  }
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  // A child ended by a signal has no exit code to read, so that is ruled out first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "0: refused silently, 1: answered, 10+: could not set up the peer";
  ExpectStillServing();
}

}  // namespace
