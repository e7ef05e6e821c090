/*
 * Checks the byte format of requests and responses between a client and a server. Valid requests
 * go through EncodeRequest and back through Decode, which splits header and payload as a receiver
 * would. Malformed frames are put together by hand from the small payload builders, because the
 * encoder refuses to produce them. Responses have a fixed size and are tested by spoiling single
 * bytes of a good one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../../../platform/win32/src/ipc/wire.h"

namespace {

namespace wire = win32::ipc::wire;
using Bytes = std::vector<std::uint8_t>;

// Leaving the title out asks for any title, which is different from asking for an empty one.
wire::Request Find(std::wstring class_name, std::optional<std::wstring> title = std::nullopt) {
  wire::Request request;
  request.operation = wire::Operation::kFind;
  request.class_name = std::move(class_name);
  request.title = std::move(title);
  return request;
}

// A request about a window already known by its handle; show_command matters for kShow only.
wire::Request About(wire::Operation operation, std::uint64_t window, std::int32_t show_command = 0) {
  wire::Request request;
  request.operation = operation;
  request.window = window;
  request.show_command = show_command;
  return request;
}

// A frame decoded the way a server reads it: header first, then the payload
// it announces.
std::optional<wire::Request> Decode(const Bytes& frame) {
  // Checked first, because taking the first kHeaderSize bytes of a shorter span is undefined
  // behaviour.
  if (frame.size() < wire::kHeaderSize) return std::nullopt;
  auto header = wire::DecodeHeader(std::span(frame).first(wire::kHeaderSize));
  if (!header) return std::nullopt;
  return wire::DecodeRequest(*header, std::span(frame).subspan(wire::kHeaderSize));
}

// Appends the lowest `size` bytes of `value`, least significant first: 0x1234 with size 2 gives 34
// 12.
void AppendLe(Bytes& bytes, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A frame built by hand, so malformed ones can be made.
Bytes Frame(std::uint8_t operation, const Bytes& payload, std::uint32_t announced_size) {
  // Four magic bytes, the version at 4, the operation at 5, two reserved bytes at 6 and 7, then
  // the payload size in bytes 8 to 11. The size is passed separately so that it can disagree with
  // the payload.
  Bytes frame = {'K', 'W', 'N', 'D', wire::kVersion, operation, 0, 0};
  AppendLe(frame, announced_size, 4);
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}
// The ordinary case, in which the announced size is the true one.
Bytes Frame(std::uint8_t operation, const Bytes& payload) {
  return Frame(operation, payload, static_cast<std::uint32_t>(payload.size()));
}

// One flag byte, then class name and title, each behind a two-byte length that counts UTF-8 bytes
// and not characters. Nothing is checked, so flags and title can contradict each other.
Bytes FindPayload(std::uint8_t flags, const std::string& class_name, const std::string& title) {
  Bytes payload = {flags};
  AppendLe(payload, class_name.size(), 2);
  payload.insert(payload.end(), class_name.begin(), class_name.end());
  AppendLe(payload, title.size(), 2);
  payload.insert(payload.end(), title.begin(), title.end());
  return payload;
}

Bytes WindowPayload(std::uint64_t window) {
  Bytes payload;
  AppendLe(payload, window, 8);
  return payload;
}

// The command is unsigned here, so a negative one is written as its bit pattern: 0xFFFFFFFF stands
// for -1.
Bytes ShowPayload(std::uint64_t window, std::uint32_t command) {
  Bytes payload = WindowPayload(window);
  AppendLe(payload, command, 4);
  return payload;
}

struct RoundTripCase {
  const char* label;
  wire::Request request;
};

class WireRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

// Encodes as a client and decodes as a server; the two requests must agree.
TEST_P(WireRoundTripTest, ServerReadsWhatClientWrote) {
  const wire::Request& sent = GetParam().request;
  const Bytes frame = wire::EncodeRequest(sent);
  ASSERT_FALSE(frame.empty());
  const std::optional<wire::Request> received = Decode(frame);
  ASSERT_TRUE(received.has_value());
  EXPECT_EQ(sent.operation, received->operation);
  // Only the fields that the operation puts on the wire can be compared. A find carries no window,
  // and the other operations carry no text.
  if (sent.operation == wire::Operation::kFind) {
    EXPECT_EQ(sent.class_name, received->class_name);
    EXPECT_EQ(sent.title, received->title);
  } else {
    EXPECT_EQ(sent.window, received->window);
    EXPECT_EQ(sent.show_command, received->show_command);
  }
}

// The longest texts use characters of three and four UTF-8 bytes, so the limit must count
// characters while the payload limit leaves room for four times as many bytes. FindAnyTitle and
// FindEmptyTitle must stay distinct, and the all-ones window shows that no bit of the handle is
// lost.
INSTANTIATE_TEST_SUITE_P(
    Requests, WireRoundTripTest,
    ::testing::Values(RoundTripCase{"FindAnyTitle", Find(L"MainWndClass")},
                      RoundTripCase{"FindTitle", Find(L"MainWndClass", L"Tolmira")},
                      RoundTripCase{"FindEmptyTitle", Find(L"MainWndClass", L"")},
                      RoundTripCase{"FindWideText", Find(L"\u7a97\u53e3", L"\U0001F600 \u00e9")},
                      RoundTripCase{"FindLongestText",
                                    Find(std::wstring(wire::kMaxTextLength, L'\u5355'),
                                         std::wstring(wire::kMaxTextLength, L'\U0001F600'))},
                      RoundTripCase{"ShowRestore", About(wire::Operation::kShow, 0x1234, 9)},
                      RoundTripCase{"ShowHide", About(wire::Operation::kShow, 1, 0)},
                      RoundTripCase{"ShowDefault", About(wire::Operation::kShow, 1, 10)},
                      RoundTripCase{"Foreground", About(wire::Operation::kForeground, 0xFFFFFFFFFFFFFFFFULL)},
                      RoundTripCase{"IsWindow", About(wire::Operation::kIsWindow, 0x7F00'0000'1000ULL)}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.label); });

// The encoder reports a refusal by an empty result. Show commands end at 10, which the round trip
// accepts, so 11 and -1 lie just outside. The class name with an embedded NUL is built with an
// explicit length, as it would otherwise end at the NUL.
TEST(WireEncodeTest, RefusesRequestsNoServerWouldAccept) {
  const std::vector<wire::Request> refused = {
      Find(L""),
      Find(std::wstring(wire::kMaxTextLength + 1, L'a')),
      Find(L"Class", std::wstring(wire::kMaxTextLength + 1, L'a')),
      Find(std::wstring(L"a\0b", 3)),
      Find(L"Class", std::wstring(1, static_cast<wchar_t>(0xDC00))),
      About(wire::Operation::kShow, 1, 11),
      About(wire::Operation::kShow, 1, -1),
      About(static_cast<wire::Operation>(9), 1),
  };
  for (std::size_t i = 0; i < refused.size(); ++i) {
    EXPECT_TRUE(wire::EncodeRequest(refused[i]).empty()) << "request " << i;
  }
}

// The frame is a function, so its bytes are only built when the test runs.
struct MalformedCase {
  const char* label;
  std::function<Bytes()> frame;
};

class WireMalformedTest : public ::testing::TestWithParam<MalformedCase> {};

// Header and payload errors look the same here: Decode gives no value for either.
TEST_P(WireMalformedTest, IsRejected) { EXPECT_FALSE(Decode(GetParam().frame()).has_value()); }

// The lengths written by hand depend on the format: a window takes 8 bytes, a show command 4 more.
// The 257 characters in FindTextTooLong must stay above kMaxTextLength, or that frame becomes
// valid.
INSTANTIATE_TEST_SUITE_P(
    Frames, WireMalformedTest,
    ::testing::Values(
        MalformedCase{"Empty", [] { return Bytes{}; }},
        MalformedCase{"ShortHeader", [] { return Bytes{'K', 'W', 'N', 'D', 1, 4, 0, 0, 8, 0, 0}; }},
        MalformedCase{"WrongMagic",
                      [] {
                        // Starts from a well-formed frame, so the changed byte is the only
                        // possible reason for the rejection.
                        Bytes frame = Frame(4, WindowPayload(1));
                        frame[0] = 'X';
                        return frame;
                      }},
        MalformedCase{"OtherVersion",
                      [] {
                        Bytes frame = Frame(4, WindowPayload(1));
                        // Must be a version other than kVersion.
                        frame[4] = 2;
                        return frame;
                      }},
        MalformedCase{"ReservedBitsSet",
                      [] {
                        Bytes frame = Frame(4, WindowPayload(1));
                        // The second reserved byte; both have to be zero.
                        frame[7] = 1;
                        return frame;
                      }},
        MalformedCase{"OperationZero", [] { return Frame(0, WindowPayload(1)); }},
        MalformedCase{"UnknownOperation", [] { return Frame(5, WindowPayload(1)); }},
        MalformedCase{"OversizedAnnouncement",
                      [] {
                        // One byte over the limit, with all the announced bytes really present, so
                        // no mismatch in length can explain the rejection.
                        const auto size = static_cast<std::uint32_t>(wire::kMaxPayloadSize + 1);
                        return Frame(1, Bytes(size, 0), size);
                      }},
        MalformedCase{"HugeAnnouncement", [] { return Frame(1, {}, 0xFFFFFFFFu); }},
        MalformedCase{"PayloadShorterThanAnnounced", [] { return Frame(4, WindowPayload(1), 9); }},
        MalformedCase{"WindowTruncated", [] { return Frame(4, Bytes(7, 0)); }},
        MalformedCase{"WindowWithTrailingByte",
                      [] {
                        Bytes payload = WindowPayload(1);
                        // Nine bytes where a window takes eight. The announced size is nine as
                        // well, so the payload decoder has to notice the extra byte.
                        payload.push_back(0);
                        return Frame(3, payload);
                      }},
        MalformedCase{"ShowTruncated", [] { return Frame(2, WindowPayload(1)); }},
        MalformedCase{"ShowCommandOutOfSet", [] { return Frame(2, ShowPayload(1, 11)); }},
        MalformedCase{"ShowCommandNegative", [] { return Frame(2, ShowPayload(1, 0xFFFFFFFFu)); }},
        MalformedCase{"FindUnknownFlag", [] { return Frame(1, FindPayload(0x02, "C", "")); }},
        MalformedCase{"FindEmptyClass", [] { return Frame(1, FindPayload(0, "", "")); }},
        MalformedCase{"FindTitleWithoutFlag", [] { return Frame(1, FindPayload(0, "C", "T")); }},
        MalformedCase{"FindOverlongUtf8", [] { return Frame(1, FindPayload(0, "\xC0\xAF", "")); }},
        MalformedCase{"FindNulInClass", [] { return Frame(1, FindPayload(0, std::string("a\0b", 3), "")); }},
        MalformedCase{"FindTextTooLong", [] { return Frame(1, FindPayload(0, std::string(257, 'a'), "")); }},
        MalformedCase{"FindClassSizeBeyondPayload",
                      [] {
                        Bytes payload = FindPayload(0, "Class", "");
                        // Changes the low byte of the class name's length from 5 to 255, while
                        // only 7 bytes follow the length field.
                        payload[1] = 0xFF;
                        return Frame(1, payload);
                      }},
        MalformedCase{"FindTitleSizeMissing",
                      [] {
                        Bytes payload = FindPayload(0, "Class", "");
                        // Cuts off the title's length field. It is required even when there is no
                        // title, so 8 of the 10 bytes are not enough.
                        payload.resize(payload.size() - 2);
                        return Frame(1, payload);
                      }},
        MalformedCase{"FindTrailingByte",
                      [] {
                        // A complete payload of 11 bytes with the title flag set; the byte added
                        // next is the only fault.
                        Bytes payload = FindPayload(1, "Class", "T");
                        payload.push_back('x');
                        return Frame(1, payload);
                      }}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.label); });

TEST(WireResponseTest, RoundTripsEveryStatus) {
  for (wire::Status status : {wire::Status::kOk, wire::Status::kNotFound, wire::Status::kFailed}) {
    // Every byte of this value is different, so a swapped or lost byte would show.
    const auto bytes = wire::EncodeResponse({status, 0x0102030405060708ULL});
    const std::optional<wire::Response> response = wire::DecodeResponse(bytes);
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(status, response->status);
    EXPECT_EQ(0x0102030405060708ULL, response->value);
  }
}

TEST(WireResponseTest, RejectsMalformedResponses) {
  const auto good = wire::EncodeResponse({wire::Status::kOk, 1});
  // Each pair is a position and the bad value to put there.
  const std::vector<std::pair<std::size_t, std::uint8_t>> corruptions = {
      {0, 'X'},  // magic
      {4, 9},    // version
      {5, 3},    // status
      {6, 1},    // reserved
  };
  for (const auto& [at, value] : corruptions) {
    // A fresh copy each time, so that corruptions do not add up and hide one another.
    Bytes bytes(good.begin(), good.end());
    bytes[at] = value;
    EXPECT_FALSE(wire::DecodeResponse(bytes).has_value()) << "byte " << at;
  }
  // A response one byte short must be refused as well.
  EXPECT_FALSE(wire::DecodeResponse(std::span(good).first(wire::kResponseSize - 1)).has_value());
}

}  // namespace
