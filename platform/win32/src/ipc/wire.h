// The window servers' protocol: one request and one response per connection,
// in fixed little-endian frames with a hard size limit.
//
// Request:  "KWND" | version u8 | operation u8 | 0 u16 | payload size u32 | payload
//   FIND        flags u8 (bit 0: a title follows) | class size u16 | class UTF-8 |
//               title size u16 | title UTF-8 (size 0 without a title)
//   SHOW        window u64 | show command i32
//   FOREGROUND  window u64
//   ISWINDOW    window u64
// Response: "KWND" | version u8 | status u8 | 0 u16 | value u64
//   FIND answers the window, SHOW whether it was visible before, FOREGROUND
//   and ISWINDOW TRUE or FALSE.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace win32::ipc::wire {

inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 12;
inline constexpr std::size_t kResponseSize = 16;
// Longest class name or title a FIND may carry, in characters.
inline constexpr std::size_t kMaxTextLength = 256;
// The largest FIND: two texts of the longest length, each character in 4 bytes.
inline constexpr std::size_t kMaxPayloadSize = 1 + 2 * (2 + 4 * kMaxTextLength);

enum class Operation : std::uint8_t { kFind = 1, kShow = 2, kForeground = 3, kIsWindow = 4 };
enum class Status : std::uint8_t { kOk = 0, kNotFound = 1, kFailed = 2 };

struct Request {
  Operation operation = Operation::kFind;
  std::wstring class_name;            // FIND
  std::optional<std::wstring> title;  // FIND; nothing matches any title
  std::uint64_t window = 0;           // SHOW, FOREGROUND, ISWINDOW
  std::int32_t show_command = 0;      // SHOW
};

struct Header {
  Operation operation;
  std::uint32_t payload_size;
};

struct Response {
  Status status = Status::kFailed;
  std::uint64_t value = 0;
};

// The show commands a peer may ask for: SW_HIDE through SW_SHOWDEFAULT.
bool IsAllowedShowCommand(std::int64_t command);

// Empty when the request could not be decoded by a server (text too long,
// not Unicode, an empty class, a show command outside the allowed set).
std::vector<std::uint8_t> EncodeRequest(const Request& request);
// Nothing unless the frame is of this version, names a known operation and
// announces a payload within the limit.
std::optional<Header> DecodeHeader(std::span<const std::uint8_t> bytes);
// Nothing unless `payload` is exactly a well-formed payload for the operation.
std::optional<Request> DecodeRequest(const Header& header, std::span<const std::uint8_t> payload);

std::array<std::uint8_t, kResponseSize> EncodeResponse(const Response& response);
std::optional<Response> DecodeResponse(std::span<const std::uint8_t> bytes);

}  // namespace win32::ipc::wire
