#include "threads/ui_thread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "win32/clock.h"
#include "win32/thread_tasks.h"
#include "windows.h"

namespace engine::ui_thread {
namespace {

// A posted task waits here until its message comes up, so that shutdown can
// release every task still queued even though the Windows queue keeps its
// messages.
struct Slot {
  CefRefPtr<CefTask> task;
};

struct Registry {
  std::mutex mutex;
  bool known = false;
  std::thread::id thread;
  DWORD win32_id = 0;
  std::unordered_set<std::shared_ptr<Slot>> slots;
  // Thread timers of delayed tasks, by timer id; touched on the UI thread only.
  std::map<UINT_PTR, std::shared_ptr<Slot>> timers;
};

Registry& State() {
  static Registry registry;
  return registry;
}

bool IsMainThread() { return syscall(SYS_gettid) == getpid(); }

CefRefPtr<CefTask> TakeTask(const std::shared_ptr<Slot>& slot) {
  Registry& state = State();
  std::lock_guard lock(state.mutex);
  state.slots.erase(slot);
  return std::move(slot->task);
}

void RunSlot(const std::shared_ptr<Slot>& slot) {
  if (CefRefPtr<CefTask> task = TakeTask(slot)) task->Execute();
}

void CALLBACK OnTaskTimer(HWND, UINT, UINT_PTR timer_id, DWORD) {
  KillTimer(nullptr, timer_id);
  std::shared_ptr<Slot> slot;
  auto& timers = State().timers;
  if (auto it = timers.find(timer_id); it != timers.end()) {
    slot = std::move(it->second);
    timers.erase(it);
  }
  if (slot) RunSlot(slot);
}

// Runs on the UI thread: starts a thread timer for what is left of the delay.
void StartTimer(const std::shared_ptr<Slot>& slot, std::uint64_t due_ms) {
  const std::uint64_t now = win32::NowMs();
  const UINT remaining = due_ms > now ? static_cast<UINT>(due_ms - now) : 0;
  const UINT_PTR timer_id = SetTimer(nullptr, 0, remaining, &OnTaskTimer);
  if (timer_id == 0) {
    RunSlot(slot);
    return;
  }
  State().timers[timer_id] = slot;
}

void AdoptLocked(Registry& state) {
  state.known = true;
  state.thread = std::this_thread::get_id();
  state.win32_id = GetCurrentThreadId();
}

}  // namespace

void Adopt() {
  Registry& state = State();
  std::lock_guard lock(state.mutex);
  AdoptLocked(state);
}

void AdoptIfUnknown() {
  Registry& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.known) AdoptLocked(state);
}

bool IsCurrent() {
  Registry& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.known && IsMainThread()) AdoptLocked(state);
  return state.known && state.thread == std::this_thread::get_id();
}

std::optional<DWORD> Win32Id() {
  Registry& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.known && IsMainThread()) AdoptLocked(state);
  if (!state.known) return std::nullopt;
  return state.win32_id;
}

bool Post(CefRefPtr<CefTask> task, int64 delay_ms) {
  if (!task) return false;
  const std::optional<DWORD> target = Win32Id();
  if (!target) return false;
  auto slot = std::make_shared<Slot>(Slot{std::move(task)});
  {
    Registry& state = State();
    std::lock_guard lock(state.mutex);
    state.slots.insert(slot);
  }
  bool posted = false;
  if (delay_ms > 0) {
    const std::uint64_t due_ms = win32::NowMs() + static_cast<std::uint64_t>(delay_ms);
    posted = win32::PostThreadTask(*target, [slot, due_ms] { StartTimer(slot, due_ms); });
  } else {
    posted = win32::PostThreadTask(*target, [slot] { RunSlot(slot); });
  }
  if (!posted) TakeTask(slot);  // Released here, on return.
  return posted;
}

void ReleasePending() {
  std::vector<CefRefPtr<CefTask>> released;
  {
    Registry& state = State();
    std::lock_guard lock(state.mutex);
    for (const auto& slot : state.slots) released.push_back(std::move(slot->task));
    state.slots.clear();
  }
  // Destroyed outside the lock: a task's destructor may post again.
  released.clear();
}

void Forget() {
  Registry& state = State();
  std::lock_guard lock(state.mutex);
  state.known = false;
  state.timers.clear();
}

}  // namespace engine::ui_thread
