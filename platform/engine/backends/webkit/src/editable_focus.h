// Whether the element holding the focus in a view's page takes text, as the
// program's extension in the page's web process reports it; read with each
// key event.
#pragma once

#include <webkit2/webkit2.h>

namespace korvel::webkit {

// A new document starts with nothing focused.
void ForgetEditableFocusOnCommit(WebKitWebView* view);

// `report` is the user message's parameters ("b"); anything else is ignored.
void TakeEditableFocusReport(WebKitWebView* view, GVariant* report);

}  // namespace korvel::webkit
