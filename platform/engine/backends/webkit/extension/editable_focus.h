// Tells a page's view whether the element holding the focus takes text, as
// the focus moves inside the page's documents.
#pragma once

#include <webkit2/webkit-web-extension.h>

namespace korvel::webkit::wire {

// Starts following the focus in the page's main document, the documents of
// its frames and those frames load later. Called once the main document has
// loaded; says at once when a field already holds the focus.
void FollowEditableFocus(WebKitWebExtension* extension, WebKitWebPage* page);

}  // namespace korvel::webkit::wire
