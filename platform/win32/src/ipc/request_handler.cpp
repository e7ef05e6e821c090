/*
 * Turns each decoded request into a question for this process's UI threads, and the outcome into a
 * wire response. A find stores the number it gets in named_windows_; the other operations reach
 * the UI threads only for numbers in that set, so a find has to come first.
 */
#include "request_handler.h"

#include "own_windows.h"
#include "ui_thread_query.h"

namespace win32::ipc {
namespace {

wire::Response FromQuery(const QueryResult& result, std::uint64_t value_without_answer, wire::Status no_answer) {
  switch (result.outcome) {
    case QueryOutcome::kAnswered:
      return {wire::Status::kOk, result.value};
    case QueryOutcome::kNoAnswer:
      return {no_answer, value_without_answer};
    case QueryOutcome::kTimedOut:
      break;
  }
  return {wire::Status::kFailed, 0};
}

}  // namespace

wire::Response RequestHandler::Handle(const wire::Request& request) {
  if (request.operation == wire::Operation::kFind) {
    // The strings are captured by copy because the task may still run after this wait has timed
    // out.
    const QueryResult found = QueryUiThreads(
        [class_name = request.class_name, title = request.title] { return FindOwnWindow(class_name, title); },
        kUiThreadWait);
    if (found.outcome == QueryOutcome::kAnswered) {
      // At 1024 numbers the whole set is dropped, so windows named earlier must be found again
      // before they can be shown or brought forward.
      if (named_windows_.size() >= kMaxNamedWindows) named_windows_.clear();
      named_windows_.insert(found.value);
    }
    return FromQuery(found, 0, wire::Status::kNotFound);
  }

  const std::uint64_t window = request.window;
  if (!named_windows_.contains(window)) {
    if (request.operation == wire::Operation::kIsWindow) return {wire::Status::kOk, 0};
    return {wire::Status::kNotFound, 0};
  }
  switch (request.operation) {
    case wire::Operation::kShow:
      return FromQuery(
          QueryUiThreads([window, command = request.show_command] { return ShowOwnWindow(window, command); },
                         kUiThreadWait),
          0, wire::Status::kNotFound);
    case wire::Operation::kForeground:
      return FromQuery(QueryUiThreads([window] { return BringOwnWindowForward(window); }, kUiThreadWait), 0,
                       wire::Status::kNotFound);
    // No thread claiming the window is itself an answer here, kOk with 0, while a timeout stays
    // kFailed.
    case wire::Operation::kIsWindow:
      return FromQuery(QueryUiThreads([window] { return IsOwnWindow(window); }, kUiThreadWait), 0,
                       wire::Status::kOk);
    default:
      return {wire::Status::kFailed, 0};
  }
}

}  // namespace win32::ipc
