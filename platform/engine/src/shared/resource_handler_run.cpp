/*
 * Drives a resource handler through open, headers and body as a chain of steps on one shared Run,
 * which gathers the outcome in `served_` and gives it to `done_` at the end. Where the handler may
 * answer later, a Rendezvous joins its return value with its callback, and Resume posts the next
 * step to the IO thread. The lambdas of that chain hold the Run by shared_ptr, which keeps it
 * alive while it waits.
 */
#include "shared/resource_handler_run.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "shared/callbacks.h"
#include "shared/rendezvous.h"
#include "shared/tasks.h"

namespace engine {
namespace {

// 64 * 2^20 = 67,108,864 bytes. The size is checked after a chunk is appended, so a body can pass
// this by up to one chunk before the run fails.
constexpr size_t kMaxBodyBytes = size_t{64} << 20;
constexpr int kReadChunk = 4096;

class Run : public std::enable_shared_from_this<Run> {
 public:
  Run(CefRefPtr<CefResourceHandler> handler, CefRefPtr<CefRequest> request, std::function<void()> before_call,
      std::function<void(HandlerServed)> done)
      : handler_(std::move(handler)),
        request_(std::move(request)),
        before_call_(std::move(before_call)),
        done_(std::move(done)) {}

  void Open();

 private:
  void BeforeCall() {
    if (before_call_) before_call_();
  }
  // Where the handler's callback answered: go on with `step` on the IO
  // thread, or fail.
  void Resume(bool go_on, void (Run::*step)());
  void ReadHeaders();
  void ReadBody();
  // Ends the run: `done_` and `served_` are moved out, so this may happen once only and a step
  // must return right after it. The handler is released before `done` runs.
  void Finish() {
    handler_ = nullptr;
    std::function<void(HandlerServed)> done = std::move(done_);
    done(std::move(served_));
  }
  // What was gathered so far stays in `served_` and is delivered along with the error.
  void Fail(cef_errorcode_t error) {
    served_.error = error;
    Finish();
  }

  CefRefPtr<CefResourceHandler> handler_;
  CefRefPtr<CefRequest> request_;
  std::function<void()> before_call_;
  std::function<void(HandlerServed)> done_;
  HandlerServed served_;
};

// `self` in the posted task keeps the Run alive until the step has run. If the IO thread takes no
// more tasks, the run ends here, on the calling thread.
void Run::Resume(bool go_on, void (Run::*step)()) {
  std::shared_ptr<Run> self = shared_from_this();
  const bool posted = PostIo([self, go_on, step] {
    if (go_on) {
      ((*self).*step)();
    } else {
      self->Fail(ERR_ABORTED);
    }
  });
  if (!posted) {
    served_.stopped = true;
    Fail(ERR_ABORTED);
  }
}

void Run::Open() {
  std::shared_ptr<Run> self = shared_from_this();
  auto resume = [self](bool go_on) { self->Resume(go_on, &Run::ReadHeaders); };
  auto opened_meeting = Rendezvous<bool>::Make(resume);
  CefRefPtr<CefCallback> open_callback = new CallbackImpl([opened_meeting](bool go_on) {
    opened_meeting->Answer(go_on);
  });
  bool handle_request = false;
  BeforeCall();
  const bool opened = handler_->Open(request_, handle_request, open_callback);
  open_callback = nullptr;
  // The two flags give four cases: true/true goes on at once, true/false waits for the callback,
  // false/true cancels, and false/false falls back to ProcessRequest.
  if (opened && handle_request) {
    opened_meeting->Abandon();
    ReadHeaders();
    return;
  }
  if (opened) {
    opened_meeting->Returned(/*waits=*/true, false);
    return;
  }
  opened_meeting->Abandon();
  if (handle_request) {
    Fail(ERR_ABORTED);
    return;
  }
  auto processed_meeting = Rendezvous<bool>::Make(resume);
  CefRefPtr<CefCallback> process_callback = new CallbackImpl([processed_meeting](bool go_on) {
    processed_meeting->Answer(go_on);
  });
  BeforeCall();
  const bool processing = handler_->ProcessRequest(request_, process_callback);
  process_callback = nullptr;
  processed_meeting->Returned(processing, false);
}

void Run::ReadHeaders() {
  served_.response = new ResponseImpl();
  // Needed for the call only. The body is read until ReadResponse ends it, whatever length the
  // handler states.
  int64 length = -1;
  CefString redirect;
  BeforeCall();
  handler_->GetResponseHeaders(served_.response.get(), length, redirect);
  if (!redirect.empty()) {
    served_.redirect = redirect.ToString();
    Finish();
    return;
  }
  ReadBody();
}

void Run::ReadBody() {
  // Loops while data comes synchronously. After a wait, Resume enters this method again and the
  // new bytes follow those already in `served_.body`.
  for (;;) {
    char buffer[kReadChunk];
    int bytes_read = 0;
    std::shared_ptr<Run> self = shared_from_this();
    auto meeting = Rendezvous<bool>::Make([self](bool go_on) { self->Resume(go_on, &Run::ReadBody); });
    CefRefPtr<CefCallback> callback = new CallbackImpl([meeting](bool go_on) { meeting->Answer(go_on); });
    BeforeCall();
    const bool more = handler_->ReadResponse(buffer, kReadChunk, bytes_read, callback);
    callback = nullptr;
    // True without bytes means that data comes later, so the loop is left and the callback
    // restarts it.
    if (more && bytes_read <= 0) {
      meeting->Returned(/*waits=*/true, false);
      return;
    }
    meeting->Abandon();
    if (!more) break;
    // A handler that reports 5000 bytes for the 4096-byte buffer adds 4096, so nothing past the
    // buffer is read.
    served_.body.append(buffer, static_cast<size_t>(std::min(bytes_read, kReadChunk)));
    if (served_.body.size() > kMaxBodyBytes) {
      Fail(ERR_FILE_TOO_BIG);
      return;
    }
  }
  Finish();
}

}  // namespace

void RunResourceHandler(CefRefPtr<CefResourceHandler> handler, CefRefPtr<CefRequest> request,
                        std::function<void()> before_call, std::function<void(HandlerServed)> done) {
  // This temporary pointer is gone after the statement; from then on only the lambdas own the Run.
  std::make_shared<Run>(std::move(handler), std::move(request), std::move(before_call), std::move(done))->Open();
}

}  // namespace engine
