/*
 * Turns window requests and responses into byte frames and back, keeping no state between calls.
 * EncodeRequest builds the payload first, because the header in front of it carries its size.
 * Decoding takes two steps: DecodeHeader checks the fixed 12 bytes and yields the payload size,
 * then DecodeRequest needs that header together with exactly that many bytes. Encoder and decoder
 * apply the same text and show command limits, and a refusal comes back as an empty vector or
 * nullopt, not as an exception thrown here.
 */
#include "wire.h"

#include <algorithm>
#include <string_view>

#include "utf8.h"

namespace win32::ipc::wire {
namespace {

constexpr std::uint8_t kMagic[4] = {'K', 'W', 'N', 'D'};
constexpr std::uint8_t kHasTitle = 0x01;
constexpr std::int64_t kLowestShowCommand = 0;   // SW_HIDE
constexpr std::int64_t kHighestShowCommand = 10;  // SW_SHOWDEFAULT

class Writer {
 public:
  void Bytes(std::span<const std::uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
  void Unsigned(std::uint64_t value, int size) {
    // Lowest byte first: 0x0102 with size 2 becomes 02 01. Bits above `size` bytes are dropped
    // silently, so callers must bound the value beforehand.
    for (int i = 0; i < size; ++i) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  std::vector<std::uint8_t>& Out() { return out_; }

 private:
  std::vector<std::uint8_t> out_;
};

// Every read is checked against what is left; nothing the peer says about
// sizes is believed beyond the bytes actually present.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::optional<std::uint64_t> Unsigned(int size) {
    // A failed read leaves at_ where it was, so a later, smaller read could still succeed. Callers
    // therefore have to test each result, not just the last one.
    if (Left() < static_cast<std::size_t>(size)) return std::nullopt;
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) value |= static_cast<std::uint64_t>(bytes_[at_ + i]) << (8 * i);
    at_ += size;
    return value;
  }
  std::optional<std::span<const std::uint8_t>> Bytes(std::size_t size) {
    if (Left() < size) return std::nullopt;
    // This is a view into the caller's buffer, not a copy, and it must not outlive that buffer.
    auto out = bytes_.subspan(at_, size);
    at_ += size;
    return out;
  }
  // Cannot wrap below zero: both reads compare with Left() before they advance at_, so at_ stays
  // within the span.
  std::size_t Left() const { return bytes_.size() - at_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

bool StartsWithMagic(Reader& reader) {
  auto magic = reader.Bytes(sizeof(kMagic));
  return magic && std::equal(magic->begin(), magic->end(), std::begin(kMagic));
}

// Relies on the operations being numbered without gaps from kFind to kIsWindow, so 0 and 5 are
// refused. An operation added after kIsWindow needs the upper bound moved. The test runs on the
// wide value, before the cast to Operation.
bool IsKnown(std::uint64_t operation) {
  return operation >= static_cast<std::uint8_t>(Operation::kFind) &&
         operation <= static_cast<std::uint8_t>(Operation::kIsWindow);
}

std::optional<std::string> EncodableText(const std::wstring& text) {
  // The limit counts wchar_t units before conversion. At up to 4 UTF-8 bytes each, 256 units give
  // at most 1024 bytes, which fits the u16 size field.
  if (text.size() > kMaxTextLength || text.find(L'\0') != std::wstring::npos) return std::nullopt;
  return ToUtf8(text);
}

std::optional<std::wstring> ReadText(Reader& reader) {
  auto size = reader.Unsigned(2);
  if (!size) return std::nullopt;
  auto bytes = reader.Bytes(*size);
  if (!bytes) return std::nullopt;
  auto text = FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  // The size field counted bytes, so the character limit can only be tested after decoding: 300
  // bytes holding 100 three-byte characters pass, 300 ASCII letters do not.
  if (!text || text->size() > kMaxTextLength || text->find(L'\0') != std::wstring::npos) return std::nullopt;
  return text;
}

std::optional<std::vector<std::uint8_t>> EncodePayload(const Request& request) {
  Writer payload;
  switch (request.operation) {
    case Operation::kFind: {
      auto class_name = EncodableText(request.class_name);
      auto title = EncodableText(request.title.value_or(L""));
      if (request.class_name.empty() || !class_name || !title) return std::nullopt;
      // An absent title and an empty one both travel as size 0; this flag is what tells them
      // apart.
      payload.Unsigned(request.title ? kHasTitle : 0, 1);
      payload.Unsigned(class_name->size(), 2);
      payload.Bytes({reinterpret_cast<const std::uint8_t*>(class_name->data()), class_name->size()});
      payload.Unsigned(title->size(), 2);
      payload.Bytes({reinterpret_cast<const std::uint8_t*>(title->data()), title->size()});
      break;
    }
    case Operation::kShow:
      if (!IsAllowedShowCommand(request.show_command)) return std::nullopt;
      payload.Unsigned(request.window, 8);
      payload.Unsigned(static_cast<std::uint32_t>(request.show_command), 4);
      break;
    case Operation::kForeground:
    case Operation::kIsWindow:
      payload.Unsigned(request.window, 8);
      break;
    default:
      return std::nullopt;
  }
  // Out() returns an lvalue reference, so without the move the whole vector would be copied.
  return std::move(payload.Out());
}

}  // namespace

bool IsAllowedShowCommand(std::int64_t command) {
  return command >= kLowestShowCommand && command <= kHighestShowCommand;
}

std::vector<std::uint8_t> EncodeRequest(const Request& request) {
  auto payload = EncodePayload(request);
  // The limit is 1 + 2 * (2 + 4 * 256) = 2053 bytes, the same bound DecodeHeader enforces.
  if (!payload || payload->size() > kMaxPayloadSize) return {};
  Writer frame;
  frame.Bytes(kMagic);
  frame.Unsigned(kVersion, 1);
  frame.Unsigned(static_cast<std::uint8_t>(request.operation), 1);
  frame.Unsigned(0, 2);
  frame.Unsigned(payload->size(), 4);
  frame.Bytes(*payload);
  return std::move(frame.Out());
}

std::optional<Header> DecodeHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kHeaderSize) return std::nullopt;
  Reader reader(bytes);
  if (!StartsWithMagic(reader)) return std::nullopt;
  // The reads must follow the frame's field order, since each one advances the shared position.
  auto version = reader.Unsigned(1);
  auto operation = reader.Unsigned(1);
  auto reserved = reader.Unsigned(2);
  auto payload_size = reader.Unsigned(4);
  // An empty optional compares unequal to any value, so a missing version or reserved field is
  // refused by the same comparisons.
  if (version != kVersion || !operation || !IsKnown(*operation) || reserved != 0 || !payload_size ||
      *payload_size > kMaxPayloadSize) {
    return std::nullopt;
  }
  return Header{static_cast<Operation>(*operation), static_cast<std::uint32_t>(*payload_size)};
}

std::optional<Request> DecodeRequest(const Header& header, std::span<const std::uint8_t> payload) {
  if (payload.size() != header.payload_size) return std::nullopt;
  Reader reader(payload);
  Request request;
  request.operation = header.operation;
  switch (header.operation) {
    case Operation::kFind: {
      auto flags = reader.Unsigned(1);
      // Refuses unknown flag bits: 0x03 leaves 0x02 after masking and fails.
      if (!flags || (*flags & ~std::uint64_t{kHasTitle}) != 0) return std::nullopt;
      auto class_name = ReadText(reader);
      // Read even when the flag is clear, because the title's size field is present in every FIND
      // payload.
      auto title = ReadText(reader);
      if (!class_name || class_name->empty() || !title) return std::nullopt;
      request.class_name = std::move(*class_name);
      // Without the flag the title must have size 0; text there contradicts the flag and fails the
      // request.
      if (*flags & kHasTitle) {
        request.title = std::move(*title);
      } else if (!title->empty()) {
        return std::nullopt;
      }
      break;
    }
    case Operation::kShow: {
      auto window = reader.Unsigned(8);
      auto command = reader.Unsigned(4);
      if (!window || !command) return std::nullopt;
      // Restores the sign through 32 bits: 0xFFFFFFFF becomes -1, which the range check then
      // refuses.
      const auto signed_command = static_cast<std::int32_t>(static_cast<std::uint32_t>(*command));
      if (!IsAllowedShowCommand(signed_command)) return std::nullopt;
      request.window = *window;
      request.show_command = signed_command;
      break;
    }
    case Operation::kForeground:
    case Operation::kIsWindow: {
      auto window = reader.Unsigned(8);
      if (!window) return std::nullopt;
      request.window = *window;
      break;
    }
    default:
      return std::nullopt;
  }
  // Refuses trailing bytes: a 9-byte FOREGROUND payload leaves one over.
  if (reader.Left() != 0) return std::nullopt;
  return request;
}

std::array<std::uint8_t, kResponseSize> EncodeResponse(const Response& response) {
  Writer frame;
  frame.Bytes(kMagic);
  frame.Unsigned(kVersion, 1);
  frame.Unsigned(static_cast<std::uint8_t>(response.status), 1);
  frame.Unsigned(0, 2);
  frame.Unsigned(response.value, 8);
  std::array<std::uint8_t, kResponseSize> out{};
  // The fields add up to 4 + 1 + 1 + 2 + 8 = 16 bytes and fill the array exactly. A further field
  // needs a larger kResponseSize, or this copy runs past the end.
  std::copy(frame.Out().begin(), frame.Out().end(), out.begin());
  return out;
}

std::optional<Response> DecodeResponse(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kResponseSize) return std::nullopt;
  Reader reader(bytes);
  if (!StartsWithMagic(reader)) return std::nullopt;
  auto version = reader.Unsigned(1);
  auto status = reader.Unsigned(1);
  auto reserved = reader.Unsigned(2);
  auto value = reader.Unsigned(8);
  if (version != kVersion || !status || *status > static_cast<std::uint8_t>(Status::kFailed) || reserved != 0 ||
      !value) {
    return std::nullopt;
  }
  return Response{static_cast<Status>(*status), *value};
}

}  // namespace win32::ipc::wire
