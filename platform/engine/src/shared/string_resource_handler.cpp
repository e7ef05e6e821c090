/*
 * Answers a request from a string held in memory. Open accepts at once, so the callbacks are not
 * used, and ReadResponse then hands out the body slice by slice from `offset_`, which only moves
 * forward.
 */
#include "shared/string_resource_handler.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine {

StringResourceHandler::StringResourceHandler(std::string body, std::string mime_type, int status)
    : body_(std::move(body)), mime_type_(std::move(mime_type)), status_(status) {}

bool StringResourceHandler::Open(CefRefPtr<CefRequest>, bool& handle_request, CefRefPtr<CefCallback>) {
  handle_request = true;
  return true;
}

void StringResourceHandler::GetResponseHeaders(CefRefPtr<CefResponse> response, int64& response_length,
                                               CefString& redirectUrl) {
  if (response) {
    response->SetStatus(status_);
    response->SetStatusText(status_ == 200 ? "OK" : "");
    response->SetMimeType(mime_type_);
  }
  response_length = static_cast<int64>(body_.size());
  // An empty redirect tells the caller to go on to the body.
  redirectUrl.clear();
}

bool StringResourceHandler::ReadResponse(void* data_out, int bytes_to_read, int& bytes_read, CefRefPtr<CefCallback>) {
  bytes_read = 0;
  if (!data_out || bytes_to_read <= 0) return false;
  std::lock_guard lock(mutex_);
  if (offset_ >= body_.size()) return false;
  // With 4096-byte reads, a body of 10,000 bytes goes out as 4096, 4096 and 1808; the next call
  // returns false with no bytes.
  const size_t count = std::min(static_cast<size_t>(bytes_to_read), body_.size() - offset_);
  std::memcpy(data_out, body_.data() + offset_, count);
  offset_ += count;
  bytes_read = static_cast<int>(count);
  return true;
}

}  // namespace engine
