#include "sim/response_filtering.h"

#include <algorithm>
#include <vector>

namespace korvel::sim {
namespace {

constexpr size_t kChunk = 4096;
// A filter that neither consumes nor produces anything this many times in a
// row is stuck.
constexpr int kMaxIdleRounds = 64;

}  // namespace

std::optional<std::string> FilterBody(CefRefPtr<CefResponseFilter> filter, const std::string& body) {
  if (!filter->InitFilter()) return body;
  std::string output;
  std::vector<char> input(body.begin(), body.end());
  std::vector<char> buffer(kChunk);
  size_t offset = 0;
  int idle_rounds = 0;
  for (;;) {
    const size_t remaining = input.size() - offset;
    const size_t offered = std::min(remaining, kChunk);
    size_t read = 0;
    size_t written = 0;
    const cef_response_filter_status_t status =
        filter->Filter(offered ? input.data() + offset : nullptr, offered, read, buffer.data(), buffer.size(), written);
    if (status == RESPONSE_FILTER_ERROR || read > offered || written > buffer.size()) return std::nullopt;
    offset += read;
    output.append(buffer.data(), written);
    if (status == RESPONSE_FILTER_DONE) return output;
    const bool input_done = offset >= input.size();
    // Past the end of the body the filter is asked again only while it
    // still has output to give.
    if (input_done && offered == 0 && written < buffer.size()) return output;
    idle_rounds = (read == 0 && written == 0) ? idle_rounds + 1 : 0;
    if (idle_rounds > kMaxIdleRounds) return std::nullopt;
  }
}

}  // namespace korvel::sim
