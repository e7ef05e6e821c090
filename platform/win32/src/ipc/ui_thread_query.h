// Asking the threads that own windows a question without touching their
// windows from another thread: the question travels as a task on each
// thread's queue and the asker waits a bounded time for the answers.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "win32/types.h"

namespace win32::ipc {

// Remembers `thread` as one that owns top-level windows.
void AddUiThread(DWORD thread);

enum class QueryOutcome { kAnswered, kNoAnswer, kTimedOut };

struct QueryResult {
  QueryOutcome outcome = QueryOutcome::kNoAnswer;
  std::uint64_t value = 0;
};

// The question, run on each UI thread; nothing means "not mine".
using UiQuery = std::function<std::optional<std::uint64_t>()>;

// Runs `query` on every UI thread. The first value answered wins; kNoAnswer
// when every thread answered nothing; kTimedOut when some thread had not run
// it by `timeout` (the task still runs later and its answer is dropped).
QueryResult QueryUiThreads(UiQuery query, std::chrono::milliseconds timeout);

}  // namespace win32::ipc
