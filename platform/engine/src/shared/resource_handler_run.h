// A resource handler serving one request: Open (or ProcessRequest), the
// response headers, then the body. Every call into the handler is made on the
// IO thread; where the handler answers later through its callback, the run
// goes on on the IO thread once it has.
#pragma once

#include <functional>
#include <string>

#include "include/cef_request.h"
#include "include/cef_resource_handler.h"
#include "shared/request_impl.h"

namespace engine {

struct HandlerServed {
  // ERR_ABORTED when the handler refused or cancelled, ERR_FILE_TOO_BIG when
  // its body grew past the limit; ERR_NONE when it answered.
  cef_errorcode_t error = ERR_NONE;
  // The engine is stopping: the run could not go on on the IO thread, and
  // `done` was called on the thread the handler's callback answered on.
  bool stopped = false;
  // As the handler filled it; null when it failed before the headers.
  CefRefPtr<ResponseImpl> response;
  // Set when the handler redirects; no body is read then.
  std::string redirect;
  std::string body;
};

// IO thread. `before_call` (may be empty) runs before each call into the
// handler; `done` runs once, on the IO thread unless `stopped`.
void RunResourceHandler(CefRefPtr<CefResourceHandler> handler, CefRefPtr<CefRequest> request,
                        std::function<void()> before_call, std::function<void(HandlerServed)> done);

}  // namespace engine
