// A resource handler that serves a fixed body from memory.
#pragma once

#include <mutex>
#include <string>

#include "include/cef_resource_handler.h"

namespace engine {

// Serves one pass over its body, so each request needs its own instance. Body, type and status are
// const and are read without the lock.
class StringResourceHandler : public CefResourceHandler {
 public:
  StringResourceHandler(std::string body, std::string mime_type, int status = 200);

  // CefResourceHandler:
  bool Open(CefRefPtr<CefRequest> request, bool& handle_request, CefRefPtr<CefCallback> callback) override;
  void GetResponseHeaders(CefRefPtr<CefResponse> response, int64& response_length, CefString& redirectUrl) override;
  bool ReadResponse(void* data_out, int bytes_to_read, int& bytes_read, CefRefPtr<CefCallback> callback) override;
  void Cancel() override {}

 private:
  const std::string body_;
  const std::string mime_type_;
  const int status_;
  // Guards `offset_`, so that checking, copying and advancing form one step.
  std::mutex mutex_;
  size_t offset_ = 0;

  // Lifetime follows the reference count, so the body lives as long as the handler.
  IMPLEMENT_REFCOUNTING(StringResourceHandler);
};

}  // namespace engine
