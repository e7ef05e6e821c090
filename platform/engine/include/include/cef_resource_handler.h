// Serves a request's response in place of the network.
#pragma once

#include "include/cef_base.h"
#include "include/cef_callback.h"
#include "include/cef_request.h"
#include "include/cef_response.h"

class CefResourceHandler : public virtual CefBaseRefCounted {
 public:
  // Called on the IO thread to start serving `request`. Answer true with
  // `handle_request` set to serve it now, true without it to answer later
  // through `callback`, or false to cancel (with `handle_request` set) or to
  // fall back to ProcessRequest (without it).
  virtual bool Open(CefRefPtr<CefRequest> /*request*/, bool& handle_request, CefRefPtr<CefCallback> /*callback*/) {
    handle_request = false;
    return false;
  }
  // Called on the IO thread when Open declined without cancelling: true to
  // serve the request once `callback` is continued, false to cancel it.
  virtual bool ProcessRequest(CefRefPtr<CefRequest> /*request*/, CefRefPtr<CefCallback> /*callback*/) {
    return false;
  }
  // Called on the IO thread to fill the response's status and headers;
  // `response_length` is the body's size (-1 when unknown) and a non-empty
  // `redirectUrl` redirects the request.
  virtual void GetResponseHeaders(CefRefPtr<CefResponse> response, int64& response_length,
                                  CefString& redirectUrl) = 0;
  // Called on the IO thread for the next part of the body: true with
  // `bytes_read` greater than 0 for data, false at the end.
  virtual bool ReadResponse(void* /*data_out*/, int /*bytes_to_read*/, int& bytes_read,
                            CefRefPtr<CefCallback> /*callback*/) {
    bytes_read = 0;
    return false;
  }
  // Called on the IO thread when the request is cancelled.
  virtual void Cancel() = 0;
};
