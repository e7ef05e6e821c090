/*
 * Drives FrameReader with request frames cut into pieces and checks where it stops. Feed plays the
 * connection: it offers no more than the reader wants and counts what was taken, until the state
 * leaves kNeedMore or the bytes run out. Whole frames must decode without touching the bytes
 * behind them, and broken ones must stop the reader for good.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <string>
#include <vector>

#include "../../../platform/win32/src/ipc/frame_reader.h"
#include "../../../platform/win32/src/ipc/wire.h"

namespace {

namespace wire = win32::ipc::wire;
using Bytes = std::vector<std::uint8_t>;
using win32::ipc::FrameReader;
using State = FrameReader::State;

Bytes FindFrame() {
  wire::Request request;
  request.operation = wire::Operation::kFind;
  request.class_name = L"MainWndClass";
  request.title = L"Korvel";
  return wire::EncodeRequest(request);
}

// Feeds `bytes` in pieces of at most `piece` bytes, as the reader asks for
// them, and answers the final state and how many bytes it took.
std::pair<State, std::size_t> Feed(FrameReader& reader, const Bytes& bytes, std::size_t piece) {
  std::size_t at = 0;
  while (reader.Current() == State::kNeedMore && at < bytes.size()) {
    // Three limits apply: the piece size, what the reader still wants and what is left. Even a
    // piece of 4096 therefore stops at the end of the header first, then at the end of the
    // payload.
    const std::size_t size = std::min({piece, reader.Wanted(), bytes.size() - at});
    reader.Add(std::span(bytes).subspan(at, size));
    at += size;
  }
  return {reader.Current(), at};
}

TEST(FrameReaderTest, ReadsAFrameInAnyPiecesAndNoFurther) {
  Bytes stream = FindFrame();
  const std::size_t frame_size = stream.size();
  // Bytes behind the frame belong to the next one, so the count taken must still equal frame_size.
  stream.insert(stream.end(), {'K', 'W', 'N', 'D'});  // The start of something else.
  for (std::size_t piece : {std::size_t{1}, std::size_t{3}, wire::kHeaderSize, std::size_t{4096}}) {
    FrameReader reader;
    const auto [state, taken] = Feed(reader, stream, piece);
    ASSERT_EQ(State::kComplete, state) << piece;
    EXPECT_EQ(frame_size, taken) << piece;
    EXPECT_EQ(L"MainWndClass", reader.Request().class_name);
    EXPECT_EQ(std::optional<std::wstring>(L"Korvel"), reader.Request().title);
    EXPECT_EQ(0u, reader.Wanted());
  }
}

TEST(FrameReaderTest, IgnoresBytesBeyondWhatItWants) {
  const Bytes frame = FindFrame();
  FrameReader reader;
  EXPECT_EQ(State::kNeedMore, reader.Add(frame));  // Only the header is taken.
  // The payload offered in that call was dropped, not kept, so it is still wanted in full and has
  // to be added again.
  EXPECT_EQ(frame.size() - wire::kHeaderSize, reader.Wanted());
  EXPECT_EQ(State::kComplete, reader.Add(std::span(frame).subspan(wire::kHeaderSize)));
}

struct BrokenCase {
  const char* label;
  Bytes bytes;
  std::size_t taken;  // Where the reader stops: nothing past the broken part is read.
};

class BrokenFrameTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFrameTest, StopsAtTheFirstBrokenPart) {
  FrameReader reader;
  // Pieces of 5 do not line up with the 12-byte header: it arrives as 5, 5 and 2 bytes.
  const auto [state, taken] = Feed(reader, GetParam().bytes, 5);
  EXPECT_EQ(State::kMalformed, state);
  EXPECT_EQ(GetParam().taken, taken);
  EXPECT_EQ(0u, reader.Wanted());
  EXPECT_EQ(State::kMalformed, reader.Add(FindFrame())) << "a broken connection stays broken";
}

// Takes the bytes by value, so the caller's frame stays whole.
Bytes WithByte(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes[at] = value;
  return bytes;
}

// A bare header whose size field announces no payload at all.
Bytes EmptyPayload(std::uint8_t operation) { return {'K', 'W', 'N', 'D', wire::kVersion, operation, 0, 0, 0, 0, 0, 0}; }

// Byte 11 is the highest byte of the little-endian size, so 0xFF there announces over four billion
// bytes and must be refused from the header alone. The unknown flag sits in the payload, so that
// case is only found once the whole frame is in.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFrameTest,
    ::testing::Values(BrokenCase{"BadMagic", WithByte(FindFrame(), 0, 'X'), wire::kHeaderSize},
                      BrokenCase{"HugeAnnouncedSize", WithByte(FindFrame(), 11, 0xFF), wire::kHeaderSize},
                      BrokenCase{"UnknownFlag", WithByte(FindFrame(), wire::kHeaderSize, 0x80), FindFrame().size()},
                      BrokenCase{"EmptyFind", EmptyPayload(1), wire::kHeaderSize},
                      BrokenCase{"EmptyForeground", EmptyPayload(3), wire::kHeaderSize}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.label); });

}  // namespace
