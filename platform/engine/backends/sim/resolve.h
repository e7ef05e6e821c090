// What the sim engine's "network" answers for a URL of a loadable scheme.
#pragma once

#include <string>

#include "korvel/sim/site_table.h"

namespace korvel::sim {

// The site table's entry for `url`, else what the engine makes of it itself:
// a decoded data: URL, a file read from disk, a built-in page, or
// ERR_NAME_NOT_RESOLVED. `url` must be normalised.
SiteEntry ResolveUrl(const std::string& url);
// NormalizeUrl (urls.h) under the name the loaders use.
std::string NormalizeUrlForLoad(const std::string& text);
// The URL of the developer tools of a page at `inspected_url`.
std::string DevToolsUrl(const std::string& inspected_url);
// "net::" and the error's name.
std::string NetErrorText(int error);

}  // namespace korvel::sim
