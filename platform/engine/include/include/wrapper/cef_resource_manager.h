// Routes a browser's requests through a chain of providers, each of which may
// serve a request or pass it on. Thread-safe and reference counted; the
// resource hooks call it on the IO thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "include/base/cef_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_request.h"
#include "include/cef_request_callback.h"
#include "include/cef_resource_handler.h"

class CefResourceManager : public base::RefCountedThreadSafe<CefResourceManager> {
 public:
  CefResourceManager();
  CefResourceManager(const CefResourceManager&) = delete;
  CefResourceManager& operator=(const CefResourceManager&) = delete;

  // Serves `content` with `mime_type` for requests of exactly `url` (no query
  // or fragment). Providers are asked in ascending `order`, equal orders in
  // the order they were added. `identifier` names the provider for removal.
  void AddContentProvider(const std::string& url, const std::string& content, const std::string& mime_type,
                          int order, const std::string& identifier);
  // Removes every provider added with `identifier`.
  void RemoveProviders(const std::string& identifier);
  void RemoveAllProviders();

  // For CefResourceRequestHandler::OnBeforeResourceLoad: RV_CONTINUE at once,
  // the request and the callback untouched (content providers answer without
  // waiting).
  cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                          CefRefPtr<CefRequest> request, CefRefPtr<CefRequestCallback> callback);
  // For CefResourceRequestHandler::GetResourceHandler: the handler of the
  // provider that serves the request, or null.
  CefRefPtr<CefResourceHandler> GetResourceHandler(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                                   CefRefPtr<CefRequest> request);

 private:
  friend class base::RefCountedThreadSafe<CefResourceManager>;
  ~CefResourceManager();

  struct ContentProvider {
    std::string url;
    std::string content;
    std::string mime_type;
    int order = 0;
    std::string identifier;
  };

  // The provider serving `url`, if any; call with `mutex_` held.
  const ContentProvider* FindLocked(const std::string& url) const;

  mutable std::mutex mutex_;
  std::vector<ContentProvider> providers_;
};
