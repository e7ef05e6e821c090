/*
 * Assembles one request from byte pieces in two phases that share a single buffer, first the
 * fixed-size header and then the payload. Each Add fills at most the current phase, so the caller
 * asks Wanted() again before reading more. Complete and malformed are final states in which
 * nothing further is taken.
 */
#include "frame_reader.h"

#include <algorithm>

#include "request_handler.h"

namespace win32::ipc {

std::size_t FrameReader::Wanted() const {
  if (state_ != State::kNeedMore) return 0;
  const std::size_t part = have_header_ ? header_.payload_size : wire::kHeaderSize;
  return part - buffer_.size();
}

FrameReader::State FrameReader::Add(std::span<const std::uint8_t> bytes) {
  bytes = bytes.first(std::min(bytes.size(), Wanted()));
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  if (state_ != State::kNeedMore || Wanted() != 0) return state_;
  if (!have_header_) {
    const std::optional<wire::Header> header = wire::DecodeHeader(buffer_);
    if (!header) return state_ = State::kMalformed;
    header_ = *header;
    have_header_ = true;
    // Emptied so that Wanted() counts payload bytes from zero.
    buffer_.clear();
    // Bounded by the header check, whatever the peer announced.
    buffer_.reserve(header_.payload_size);
    // A header announcing an empty payload falls through and is decoded at once, since no further
    // bytes would come to trigger it.
    if (Wanted() != 0) return state_;
  }
  const std::optional<wire::Request> request = wire::DecodeRequest(header_, buffer_);
  if (!request) return state_ = State::kMalformed;
  request_ = *request;
  buffer_.clear();
  return state_ = State::kComplete;
}

std::vector<std::uint8_t> AnswerRequest(RequestHandler& handler, const wire::Request& request) {
  const auto response = wire::EncodeResponse(handler.Handle(request));
  return {response.begin(), response.end()};
}

}  // namespace win32::ipc
