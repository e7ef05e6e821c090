// The messages between the program and its web processes survive the trip
// whole, and what a peer can send that is not a message is refused.
#include "hooks_wire.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace korvel::webkit::wire {
namespace {

// Holds a connected socket pair: ends_[1] is the sending end and ends_[0] the reading end. Both
// are used from one thread, so what is written must fit the socket's buffer before anything reads
// it.
class WireTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends_), 0); }
  void TearDown() override {
    for (int& fd : ends_) {
      if (fd >= 0) close(fd);
    }
  }

  // Sends raw bytes from the far end, then closes it.
  void SendRaw(const std::string& bytes) {
    ASSERT_EQ(write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // Closing makes the reader meet the end of the stream instead of waiting for more bytes; the
    // -1 then keeps TearDown from closing the same descriptor again.
    close(ends_[1]);
    ends_[1] = -1;
  }

  // Sends a message through the whole path of encoding, framing, reading and decoding. False means
  // that one of these steps failed.
  template <class Message>
  bool Travel(const Message& sent, Message& received) {
    if (!WriteFrame(ends_[1], Encode(sent))) return false;
    GBytes* frame = ReadFrame(ends_[0]);
    const bool decoded = frame != nullptr && Decode(frame, received);
    // The frame is released before the caller looks at received, so decoded fields must not point
    // into it.
    if (frame != nullptr) g_bytes_unref(frame);
    return decoded;
  }

  int ends_[2] = {-1, -1};
};

TEST_F(WireTest, MessagesArriveAsSent) {
  Hello hello;
  ASSERT_TRUE(Travel(Hello{"0123abcd"}, hello));
  EXPECT_EQ(hello.token, "0123abcd");

  // X-Two appears twice and Empty has no value, so headers must keep duplicates, their order and
  // empty strings.
  Request request{42, "https://a.test/ü?q=1", "POST", "https://a.test/", {{"Accept", "*/*"}, {"X-Two", "a"},
                                                                          {"X-Two", "b"}, {"Empty", ""}}};
  Request got;
  ASSERT_TRUE(Travel(request, got));
  EXPECT_EQ(got.page_id, 42u);
  EXPECT_EQ(got.url, request.url);
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.page_url, request.page_url);
  EXPECT_EQ(got.headers, request.headers);

  for (const Answer& answer : {Answer{true, "", {}}, Answer{false, "https://b.test/", {{"X-Added", "yes"}}}}) {
    Answer arrived;
    ASSERT_TRUE(Travel(answer, arrived));
    EXPECT_EQ(arrived.cancel, answer.cancel);
    EXPECT_EQ(arrived.url, answer.url);
    EXPECT_EQ(arrived.headers, answer.headers);
  }
}

TEST_F(WireTest, BytesThatAreNotTheExpectedMessageAreRefused) {
  // The length of 24 is 2 raw bytes plus 22 characters of text, without the terminating zero.
  GBytes* garbage = g_bytes_new("\xff\x01garbage, not a request", 24);
  Request request;
  EXPECT_FALSE(Decode(garbage, request));
  g_bytes_unref(garbage);

  // A well-formed message of another kind.
  GVariant* hello = g_variant_ref_sink(Encode(Hello{"token"}));
  // These are the serialized bytes of a valid Hello, so just the difference in message type can
  // make decoding fail.
  GBytes* data = g_variant_get_data_as_bytes(hello);
  Answer answer;
  EXPECT_FALSE(Decode(data, answer));
  g_bytes_unref(data);
  g_variant_unref(hello);

  Hello nothing;
  EXPECT_FALSE(Decode(nullptr, nothing));
}

struct BrokenFrame {
  const char* name;
  std::string bytes;
};

class BrokenFrameTest : public WireTest, public ::testing::WithParamInterface<BrokenFrame> {};

TEST_P(BrokenFrameTest, IsNotRead) {
  SendRaw(GetParam().bytes);
  EXPECT_EQ(ReadFrame(ends_[0]), nullptr);
}

// The four bytes of the length as they lie in memory, in the machine's own byte order.
std::string Length(std::uint32_t length) { return std::string(reinterpret_cast<const char*>(&length), 4); }

// BodyShorterThanItsLength announces 100 bytes and delivers 9 before the end of the stream;
// LengthOverTheLimit is one above the largest size allowed. The name field becomes part of the
// test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Frames, BrokenFrameTest,
    ::testing::Values(BrokenFrame{"PeerGoneBeforeALength", ""}, BrokenFrame{"HalfALength", "\x05\x00"},
                      BrokenFrame{"BodyShorterThanItsLength", Length(100) + "only this"},
                      BrokenFrame{"LengthOverTheLimit", Length(kMaxFrameBytes + 1) + "x"}),
    [](const ::testing::TestParamInfo<BrokenFrame>& info) { return info.param.name; });

TEST(AbstractSocketAddressTest, NamesThatDoNotFitAreRefused) {
  sockaddr_un address;
  EXPECT_GT(AbstractSocketAddress("korvel-1-abc", address), 0u);
  // A leading zero byte is what marks a Linux socket address as abstract, and it takes one place
  // in sun_path.
  EXPECT_EQ(address.sun_path[0], '\0');
  EXPECT_EQ(AbstractSocketAddress("", address), 0u);
  // A name as long as sun_path is one byte too many, because the leading zero needs room as well.
  // A result of 0 means refused.
  EXPECT_EQ(AbstractSocketAddress(std::string(sizeof address.sun_path, 'n'), address), 0u);
}

}  // namespace
}  // namespace korvel::webkit::wire
