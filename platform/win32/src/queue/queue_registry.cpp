/*
 * Maps thread ids to message queues in one process-wide table, so posters and the owning thread
 * reach the same queue. CurrentThreadQueue keeps the thread's own queue in a thread-local holder,
 * whose destructor takes it out of the table when the thread ends. The table's mutex covers only
 * the table, not work on the queues.
 */
#include "queue/queue_registry.h"

#include <unordered_map>

#include "display/display_thread.h"
#include "win32/kernel.h"

namespace win32::detail {
namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};

Registry& TheRegistry() {
  // Never destroyed: threads may still post while the process exits.
  static auto* registry = new Registry;
  return *registry;
}

// Drops the thread's queue when the thread ends; what was still queued is
// destroyed without running.
struct ThreadQueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~ThreadQueueHolder() {
    if (!queue) return;
    ReleaseDisplayThread(queue->thread_id());
    {
      auto& registry = TheRegistry();
      std::lock_guard lock(registry.mutex);
      auto it = registry.queues.find(queue->thread_id());
      if (it != registry.queues.end() && it->second == queue) registry.queues.erase(it);
    }
    // Cleared after the table's lock is released, since destroying a queued task may run code that
    // posts and needs that lock.
    queue->Clear();
  }
};

thread_local ThreadQueueHolder t_holder;

}  // namespace

std::shared_ptr<ThreadQueue> QueueForThread(DWORD thread_id, bool create) {
  auto& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.queues.find(thread_id);
  if (it != registry.queues.end()) return it->second;
  if (!create) return nullptr;
  auto queue = std::make_shared<ThreadQueue>(thread_id);
  registry.queues.emplace(thread_id, queue);
  return queue;
}

ThreadQueue& CurrentThreadQueue() {
  if (!t_holder.queue) t_holder.queue = QueueForThread(GetCurrentThreadId(), true);
  return *t_holder.queue;
}

void WakeAllQueues() {
  std::vector<std::shared_ptr<ThreadQueue>> queues;
  {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (auto& [id, queue] : registry.queues) queues.push_back(queue);
  }
  // The shared pointers keep each queue alive here even if its thread ends meanwhile.
  for (auto& queue : queues) queue->Wake();
}

}  // namespace win32::detail
