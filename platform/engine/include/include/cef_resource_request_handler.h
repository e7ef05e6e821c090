// The hooks of one network request, called on the IO thread.
#pragma once

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_cookie.h"
#include "include/cef_frame.h"
#include "include/cef_request.h"
#include "include/cef_request_callback.h"
#include "include/cef_resource_handler.h"
#include "include/cef_response.h"
#include "include/cef_response_filter.h"

// Decides which cookies a request may send and save.
class CefCookieAccessFilter : public virtual CefBaseRefCounted {
 public:
  // Called on the IO thread before `cookie` is sent with `request`.
  virtual bool CanSendCookie(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                             CefRefPtr<CefRequest> /*request*/, const CefCookie& /*cookie*/) {
    return true;
  }
  // Called on the IO thread before `cookie` from `response` is saved.
  virtual bool CanSaveCookie(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                             CefRefPtr<CefRequest> /*request*/, CefRefPtr<CefResponse> /*response*/,
                             const CefCookie& /*cookie*/) {
    return true;
  }
};

class CefResourceRequestHandler : public virtual CefBaseRefCounted {
 public:
  using ReturnValue = cef_return_value_t;
  using URLRequestStatus = cef_urlrequest_status_t;

  // Called on the IO thread to get the request's cookie filter (null: none).
  virtual CefRefPtr<CefCookieAccessFilter> GetCookieAccessFilter(CefRefPtr<CefBrowser> /*browser*/,
                                                                 CefRefPtr<CefFrame> /*frame*/,
                                                                 CefRefPtr<CefRequest> /*request*/) {
    return nullptr;
  }
  // Called on the IO thread before the request is sent; it may change the
  // request. RV_CONTINUE sends it, RV_CANCEL cancels it (ERR_ABORTED), and
  // RV_CONTINUE_ASYNC waits for `callback`.
  virtual ReturnValue OnBeforeResourceLoad(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                           CefRefPtr<CefRequest> /*request*/,
                                           CefRefPtr<CefRequestCallback> /*callback*/) {
    return RV_CONTINUE;
  }
  // Called on the IO thread to get a handler that serves the request instead
  // of the network (null: the engine loads it).
  virtual CefRefPtr<CefResourceHandler> GetResourceHandler(CefRefPtr<CefBrowser> /*browser*/,
                                                           CefRefPtr<CefFrame> /*frame*/,
                                                           CefRefPtr<CefRequest> /*request*/) {
    return nullptr;
  }
  // Called on the IO thread when the server redirects; `new_url` may be changed.
  virtual void OnResourceRedirect(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                  CefRefPtr<CefRequest> /*request*/, CefRefPtr<CefResponse> /*response*/,
                                  CefString& /*new_url*/) {}
  // Called on the IO thread when the response headers arrived; true restarts
  // the request (after the handler changed it).
  virtual bool OnResourceResponse(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                  CefRefPtr<CefRequest> /*request*/, CefRefPtr<CefResponse> /*response*/) {
    return false;
  }
  // Called on the IO thread to get a filter for the response body (null: none).
  virtual CefRefPtr<CefResponseFilter> GetResourceResponseFilter(CefRefPtr<CefBrowser> /*browser*/,
                                                                 CefRefPtr<CefFrame> /*frame*/,
                                                                 CefRefPtr<CefRequest> /*request*/,
                                                                 CefRefPtr<CefResponse> /*response*/) {
    return nullptr;
  }
  // Called on the IO thread when the request has ended, loaded or not.
  virtual void OnResourceLoadComplete(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                      CefRefPtr<CefRequest> /*request*/, CefRefPtr<CefResponse> /*response*/,
                                      URLRequestStatus /*status*/, int64 /*received_content_length*/) {}
  // Called on the IO thread for a URL whose scheme the engine cannot load;
  // setting `allow_os_execution` hands it to the operating system.
  virtual void OnProtocolExecution(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                   CefRefPtr<CefRequest> /*request*/, bool& /*allow_os_execution*/) {}
};
