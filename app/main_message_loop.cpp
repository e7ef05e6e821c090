#include "app/main_message_loop.h"

namespace client {

namespace {

// Written only on the main thread, before the engine starts its threads and
// after it has stopped them, so other threads may read it without a lock.
MainMessageLoop* g_main_message_loop = nullptr;

// An engine task that runs a closure; the closure's captures live as long as
// the task, whether or not it runs.
class ClosureTask : public CefTask {
 public:
  explicit ClosureTask(std::function<void()> closure) : closure_(std::move(closure)) {}
  void Execute() override {
    if (closure_) {
      closure_();
    }
  }

 private:
  std::function<void()> closure_;
  IMPLEMENT_REFCOUNTING(ClosureTask);
};

}  // namespace

MainMessageLoop::MainMessageLoop() { g_main_message_loop = this; }

MainMessageLoop::~MainMessageLoop() { g_main_message_loop = nullptr; }

MainMessageLoop* MainMessageLoop::Get() { return g_main_message_loop; }

void MainMessageLoop::PostClosure(std::function<void()> closure) {
  PostTask(new ClosureTask(std::move(closure)));
}

}  // namespace client
