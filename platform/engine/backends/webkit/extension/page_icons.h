// The icons of a page's loaded document, read from its DOM.
#pragma once

#include <webkit2/webkit-web-extension.h>

#include <string>
#include <vector>

namespace korvel::webkit::wire {

// The addresses of the icons the main document declares (link rel~=icon
// with an href), or, when it declares none, its site's /favicon.ico (for
// http and https pages); empty otherwise.
std::vector<std::string> PageIcons(WebKitWebPage* page);

}  // namespace korvel::webkit::wire
