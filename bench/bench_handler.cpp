// What the browser handler adds to the engine's hot paths: the three resource
// hooks every request passes through on the IO thread (against one bare
// virtual call as the floor), and one display event relayed from the IO thread
// to the delegate on the UI thread.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

#include "app/main_message_loop_std.h"
#include "browser/client_handler.h"
#include "engine/testing.h"
#include "include/cef_app.h"
#include "include/cef_request.h"
#include "include/cef_task.h"
#include "korvel/sim/driver.h"
#include "win32/idle.h"
#include "win32/testing.h"

namespace {

// The cheapest virtual call the engine could make instead of the hooks.
class BareHook {
 public:
  virtual ~BareHook() = default;
  virtual CefResourceRequestHandler* Get(CefRequest* request) = 0;
};

class NullHook : public BareHook {
 public:
  CefResourceRequestHandler* Get(CefRequest* request) override {
    benchmark::DoNotOptimize(request);
    return nullptr;
  }
};

class CountingDelegate : public Delegate {
 public:
  std::atomic<int> titles{0};
  void TitleChanged(const std::wstring&) override { ++titles; }
};

class TitleTask : public CefTask {
 public:
  explicit TitleTask(CefRefPtr<client::ClientHandler> handler) : handler_(handler) {}
  void Execute() override { handler_->OnTitleChange(nullptr, "title"); }

 private:
  CefRefPtr<client::ClientHandler> handler_;
  IMPLEMENT_REFCOUNTING(TitleTask);
};

// A running engine with the relay loop, for the duration of one benchmark.
class Engine {
 public:
  Engine() {
    engine::testing::ResetForTesting();
    win32::ResetForTesting();
    korvel::sim::Reset();
    engine::testing::SetProcessCommandLine(L"bench_handler.exe");
    started_ = CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr);
    loop_ = std::make_unique<client::MainMessageLoopStd>();
  }
  ~Engine() {
    loop_.reset();
    korvel::sim::Reset();
    engine::testing::ResetForTesting();
    win32::ResetForTesting();
  }
  bool started() const { return started_; }

 private:
  bool started_ = false;
  std::unique_ptr<client::MainMessageLoopStd> loop_;
};

void BM_BareVirtualCall(benchmark::State& state) {
  std::unique_ptr<BareHook> hook = std::make_unique<NullHook>();
  CefRefPtr<CefRequest> request = CefRequest::Create();
  for (auto _ : state) {
    benchmark::DoNotOptimize(hook->Get(request.get()));
  }
}
BENCHMARK(BM_BareVirtualCall);

void BM_ResourceHooksPerRequest(benchmark::State& state) {
  Engine engine;
  if (!engine.started()) {
    state.SkipWithError("engine did not start");
    return;
  }
  CountingDelegate delegate;
  CefRefPtr<client::ClientHandler> handler(new client::ClientHandler(&delegate));
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL("https://a.test/style.css");
  for (auto _ : state) {
    bool disable_default_handling = false;
    CefRefPtr<CefResourceRequestHandler> hooks = handler->GetResourceRequestHandler(
        nullptr, nullptr, request, false, false, CefString(), disable_default_handling);
    benchmark::DoNotOptimize(hooks->OnBeforeResourceLoad(nullptr, nullptr, request, nullptr));
    benchmark::DoNotOptimize(hooks->GetResourceHandler(nullptr, nullptr, request));
  }
}
BENCHMARK(BM_ResourceHooksPerRequest);

// Posting to the IO thread, the relay's hop back, and the delegate call: one
// whole round trip per iteration.
void BM_RelayFromIoThread(benchmark::State& state) {
  Engine engine;
  if (!engine.started()) {
    state.SkipWithError("engine did not start");
    return;
  }
  CountingDelegate delegate;
  CefRefPtr<client::ClientHandler> handler(new client::ClientHandler(&delegate));
  int expected = 0;
  for (auto _ : state) {
    CefPostTask(TID_IO, CefRefPtr<CefTask>(new TitleTask(handler)));
    ++expected;
    while (delegate.titles.load() < expected) win32::RunUntilIdle();
  }
}
BENCHMARK(BM_RelayFromIoThread);

}  // namespace

BENCHMARK_MAIN();
