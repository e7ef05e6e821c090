#include "ui_thread_query.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "win32/thread_tasks.h"

namespace win32::ipc {
namespace {

struct UiThreads {
  std::mutex mutex;
  std::set<DWORD> ids;
};

// Never destroyed: the window server thread may ask it while the process exits.
UiThreads& TheUiThreads() {
  static UiThreads* threads = new UiThreads;
  return *threads;
}

// Shared by the asker and the tasks, so a task that runs after the asker gave
// up writes into state that still exists.
struct Answers {
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t pending = 0;
  std::optional<std::uint64_t> value;
};

void Record(Answers& answers, std::optional<std::uint64_t> value) {
  std::lock_guard lock(answers.mutex);
  if (value && !answers.value) answers.value = value;
  --answers.pending;
  answers.changed.notify_all();
}

}  // namespace

void AddUiThread(DWORD thread) {
  UiThreads& threads = TheUiThreads();
  std::lock_guard lock(threads.mutex);
  threads.ids.insert(thread);
}

QueryResult QueryUiThreads(UiQuery query, std::chrono::milliseconds timeout) {
  std::vector<DWORD> threads;
  {
    UiThreads& all = TheUiThreads();
    std::lock_guard lock(all.mutex);
    threads.assign(all.ids.begin(), all.ids.end());
  }
  auto answers = std::make_shared<Answers>();
  answers->pending = threads.size();
  auto shared_query = std::make_shared<UiQuery>(std::move(query));
  for (DWORD thread : threads) {
    const bool posted = PostThreadTask(thread, [answers, shared_query] { Record(*answers, (*shared_query)()); });
    if (!posted) Record(*answers, std::nullopt);
  }

  std::unique_lock lock(answers->mutex);
  const bool settled =
      answers->changed.wait_for(lock, timeout, [&] { return answers->value || answers->pending == 0; });
  if (answers->value) return {QueryOutcome::kAnswered, *answers->value};
  return {settled ? QueryOutcome::kNoAnswer : QueryOutcome::kTimedOut, 0};
}

}  // namespace win32::ipc
