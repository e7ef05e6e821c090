// Korvel extension for tests: the outcome of a page event raised through the
// sim engine's driver. The engine fills it from its own threads as the event
// runs; a test reads it once the loop has run (win32::RunUntilIdle()).
#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace korvel::sim {

template <class T>
class Ticket {
 public:
  Ticket() : state_(std::make_shared<State>()) {}

  // Whether the engine has finished with the event (every handler answered or
  // dropped its callback).
  bool done() const {
    std::lock_guard lock(state_->mutex);
    return state_->done;
  }
  // The outcome as far as it got (a default T before the event started).
  T value() const {
    std::lock_guard lock(state_->mutex);
    return state_->value;
  }

  // Engine side: changes the outcome and, with `finish`, marks it done.
  template <class Fn>
  void Update(Fn&& change, bool finish = false) const {
    std::lock_guard lock(state_->mutex);
    std::forward<Fn>(change)(state_->value);
    state_->done = state_->done || finish;
  }
  void Finish() const { Update([](T&) {}, true); }

 private:
  struct State {
    std::mutex mutex;
    T value{};
    bool done = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace korvel::sim
