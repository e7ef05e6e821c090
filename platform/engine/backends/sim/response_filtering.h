// Running a response body through an embedder's response filter.
#pragma once

#include <optional>
#include <string>

#include "include/cef_response_filter.h"

namespace korvel::sim {

// The filtered body; the body unchanged when InitFilter refuses; nothing when
// the filter reports an error or never finishes.
std::optional<std::string> FilterBody(CefRefPtr<CefResponseFilter> filter, const std::string& body);

}  // namespace korvel::sim
