#include "shared/tasks.h"

#include <atomic>
#include <utility>

#include "win32/idle.h"

namespace engine {
namespace {

// Tasks the engine posted that have neither run nor been dropped. A
// probe reports them to the Windows layer's idle detection, so a queue
// waiting for idle also waits for work that crosses from one engine thread
// to another (the IO thread's own probe ends when its task ends, possibly
// just before the message it posted is looked for).
std::atomic<int> g_in_flight{0};

void EnsureProbe() {
  static const win32::ProbeId probe = win32::RegisterPendingWorkProbe([] { return g_in_flight.load() > 0; });
  (void)probe;
}

class WorkTask : public CefTask {
 public:
  explicit WorkTask(Work work) : work_(std::move(work)) { ++g_in_flight; }
  ~WorkTask() override { Settle(); }

  void Execute() override {
    // Released right after running, so whatever it holds goes on the thread
    // that ran it.
    Work work = std::move(work_);
    work_ = nullptr;
    if (work) work();
    Settle();
  }

 private:
  void Settle() {
    if (settled_.exchange(true)) return;
    if (--g_in_flight == 0) win32::NotifyPendingWorkChanged();
  }

  Work work_;
  std::atomic<bool> settled_{false};
  IMPLEMENT_REFCOUNTING(WorkTask);
};

}  // namespace

bool PostTo(CefThreadId thread, Work work) {
  EnsureProbe();
  return CefPostTask(thread, new WorkTask(std::move(work)));
}

}  // namespace engine
