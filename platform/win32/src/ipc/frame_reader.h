// One connection's request as the window server reads it: the header, then
// the payload the header announces, in whatever pieces the socket delivers.
// Pure bytes in, a request out, so it can be tried on any input without a
// socket.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "wire.h"

namespace win32::ipc {

class FrameReader {
 public:
  enum class State { kNeedMore, kComplete, kMalformed };

  // How many more bytes the current part (header or payload) lacks; the
  // server reads no further, so bytes after a request are never taken.
  std::size_t Wanted() const;
  // Takes up to Wanted() bytes; any beyond that are ignored.
  State Add(std::span<const std::uint8_t> bytes);
  State Current() const { return state_; }
  // The decoded request once Current() is kComplete.
  const wire::Request& Request() const { return request_; }

 private:
  State state_ = State::kNeedMore;
  bool have_header_ = false;
  wire::Header header_{};
  std::vector<std::uint8_t> buffer_;
  wire::Request request_;
};

// What the server sends back for a complete request, through `handler`.
class RequestHandler;
std::vector<std::uint8_t> AnswerRequest(RequestHandler& handler, const wire::Request& request);

}  // namespace win32::ipc
