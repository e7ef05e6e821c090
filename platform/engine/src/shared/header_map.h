// Header lookups shared by requests and responses: names compare without
// regard to ASCII case, as HTTP wants.
#pragma once

#include <map>

#include "include/internal/cef_string.h"

namespace engine {

using HeaderMultimap = std::multimap<CefString, CefString>;

bool SameHeaderName(const CefString& a, const CefString& b);
CefString FindHeader(const HeaderMultimap& headers, const CefString& name);
void SetHeader(HeaderMultimap& headers, const CefString& name, const CefString& value, bool overwrite);

}  // namespace engine
