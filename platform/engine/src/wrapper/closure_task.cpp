/*
 * Wraps closures as tasks so they can be posted like any other task. Each posting overload builds
 * the wrapper and hands it to the CefTask version, whose result it returns. The closure's type
 * decides which wrapper is used, and with it whether the task can run again.
 */
#include "include/wrapper/cef_closure_task.h"

namespace {

class RepeatingClosureTask : public CefTask {
 public:
  explicit RepeatingClosureTask(base::Closure closure) : closure_(std::move(closure)) {}

  // CefTask:
  void Execute() override { closure_.Run(); }

 private:
  base::Closure closure_;
  IMPLEMENT_REFCOUNTING(RepeatingClosureTask);
};

class OnceClosureTask : public CefTask {
 public:
  explicit OnceClosureTask(base::OnceClosure closure) : closure_(std::move(closure)) {}

  // CefTask:
  void Execute() override { std::move(closure_).Run(); }

 private:
  base::OnceClosure closure_;
  IMPLEMENT_REFCOUNTING(OnceClosureTask);
};

}  // namespace

CefRefPtr<CefTask> CefCreateClosureTask(const base::Closure& closure) { return new RepeatingClosureTask(closure); }

CefRefPtr<CefTask> CefCreateClosureTask(base::OnceClosure closure) {
  return new OnceClosureTask(std::move(closure));
}

bool CefPostTask(CefThreadId threadId, const base::Closure& closure) {
  return CefPostTask(threadId, CefCreateClosureTask(closure));
}

bool CefPostTask(CefThreadId threadId, base::OnceClosure closure) {
  // The closure is moved along because a once closure cannot be copied.
  return CefPostTask(threadId, CefCreateClosureTask(std::move(closure)));
}

bool CefPostDelayedTask(CefThreadId threadId, const base::Closure& closure, int64 delay_ms) {
  return CefPostDelayedTask(threadId, CefCreateClosureTask(closure), delay_ms);
}

bool CefPostDelayedTask(CefThreadId threadId, base::OnceClosure closure, int64 delay_ms) {
  return CefPostDelayedTask(threadId, CefCreateClosureTask(std::move(closure)), delay_ms);
}
