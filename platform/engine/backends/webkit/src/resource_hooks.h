// The embedder's resource hooks for a request a page's web process is about
// to send: GetResourceRequestHandler, OnBeforeResourceLoad (which may change
// the request, cancel it, or answer later) and GetResourceHandler, on the IO
// thread.
#pragma once

#include "hooks_server.h"

namespace korvel::webkit {

// Answers `request` through `reply` once the hooks decided; requests of pages
// that are not a browser's (the developer tools' own) go out as they are.
void AskResourceHooks(wire::Request request, HooksReply reply);

}  // namespace korvel::webkit
