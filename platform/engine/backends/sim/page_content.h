// What the sim engine reads out of a document and a script.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "include/internal/cef_string.h"

namespace korvel::sim {

// The text of the document's <title>, entities decoded and white space
// collapsed; empty when there is none.
std::string DocumentTitle(const std::string& html);

struct FrameTag {
  std::string src;  // Resolved against the document's URL; about:blank if none.
  std::string name;
};
// The <iframe> elements of `html`, in document order.
std::vector<FrameTag> FrameTags(const std::string& html, const std::string& document_url);

// The message of a script of exactly the form alert('...'); whose literal
// uses only the escapes \\ and \'. Nothing for any other script.
std::optional<std::string> AlertMessage(const CefString& script);

}  // namespace korvel::sim
