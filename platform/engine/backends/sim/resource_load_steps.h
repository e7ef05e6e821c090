// The steps of one request through the resource hooks (see resource_load.h).
// Each step runs on the IO thread unless its comment says otherwise.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "include/cef_task.h"
#include "korvel/sim/site_table.h"
#include "sim/resource_load.h"
#include "shared/request_impl.h"
#include "sim/world.h"

namespace korvel::sim {

class ResourceLoad : public std::enable_shared_from_this<ResourceLoad> {
 public:
  ResourceLoad(ResourceLoadParams params, LoadDone done) : params_(std::move(params)), done_(std::move(done)) {
    url_ = params_.url;
    request_ = new engine::RequestImpl(url_, params_.type, params_.transition, World::Get().NextRequestId());
    record_.url = url_;
    record_.resource_type = params_.type;
    record_.is_navigation = params_.is_navigation;
  }

  // IO thread: which hooks the request gets.
  void Start();

 private:
  CefRefPtr<CefBrowser> browser() const { return params_.browser.get(); }
  CefRefPtr<CefFrame> frame() const { return params_.frame.get(); }
  void CheckIoThread() { on_io_thread_ = on_io_thread_ && CefCurrentlyOn(TID_IO); }
  // Runs `step` on the IO thread with this load kept alive.
  void OnIo(std::function<void(ResourceLoad&)> step);
  void ExecuteProtocol();
  void BeforeLoad();
  void AfterBeforeLoad(bool allow);
  // UI thread: the request handler decides about the invalid certificate.
  void AskCertificate();
  // IO thread: the request handler answers the authentication challenge.
  void AskCredentials();
  // The resource handler serves the request: Open (or ProcessRequest), then
  // the headers and the body.
  void OpenHandler();
  void Redirect(const std::string& target);
  void Respond(std::string body, std::string mime_type, int status);
  LoadResult Failed(cef_errorcode_t error, std::string text = {}) const;
  void Fail(cef_errorcode_t error, std::string text = {});
  void Complete(cef_urlrequest_status_t status, int64 received);
  bool StillWanted() const { return !params_.still_wanted || params_.still_wanted(); }
  void Finish(LoadResult result);

  ResourceLoadParams params_;
  LoadDone done_;
  std::string url_;
  CefRefPtr<engine::RequestImpl> request_;
  CefRefPtr<engine::ResponseImpl> response_;
  CefRefPtr<CefResourceRequestHandler> hooks_;
  CefRefPtr<CefResourceHandler> resource_handler_;
  SiteEntry entry_;
  int redirects_ = 0;
  int restarts_ = 0;
  bool on_io_thread_ = true;
  std::atomic<bool> finished_{false};
  ResourceRequestRecord record_;
};

}  // namespace korvel::sim
