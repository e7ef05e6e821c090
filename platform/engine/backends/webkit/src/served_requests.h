// Requests a resource handler of the embedder serves. The page's web process
// sends such a request to an address of the program's own scheme, named by
// a random token; the program answers it there with what the handler gives.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "include/cef_request.h"
#include "include/cef_resource_handler.h"

namespace korvel::webkit {

// UI thread, once per context.
void RegisterServedScheme(WebKitWebContext* context);

// Any thread: the address the web process is to ask instead, served once by
// `handler`; empty when no token could be made.
std::string ServeThroughScheme(CefRefPtr<CefResourceHandler> handler, CefRefPtr<CefRequest> request);

// At shutdown: the handlers of requests never asked for are cancelled.
void ForgetServedRequests();

}  // namespace korvel::webkit
