// Where a handler's return value meets the callback it was given. The engine
// calls Returned() once the handler returned; the callback calls Answer()
// (or is dropped, which answers too). The continuation runs exactly once:
// with the refusal when the handler declined, else with the callback's
// answer, whichever of the two came last. A callback answered inside the
// handler therefore never runs ahead of the handler's return value.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace engine {

template <class T>
class Rendezvous {
 public:
  using Continuation = std::function<void(T)>;

  static std::shared_ptr<Rendezvous> Make(Continuation continuation) {
    return std::shared_ptr<Rendezvous>(new Rendezvous(std::move(continuation)));
  }

  // From the callback, on any thread.
  void Answer(T value) {
    Continuation run;
    {
      std::lock_guard lock(mutex_);
      if (done_) return;
      if (!returned_) {
        if (!early_) early_ = std::move(value);
        return;
      }
      done_ = true;
      run = std::move(continuation_);
    }
    run(std::move(value));
  }

  // From the engine once the handler returned: `waits` when it answered that
  // the callback decides, else the continuation gets `refusal` now.
  void Returned(bool waits, T refusal) {
    Continuation run;
    T value = std::move(refusal);
    {
      std::lock_guard lock(mutex_);
      if (done_) return;
      returned_ = true;
      if (waits && !early_) return;
      if (waits) value = std::move(*early_);
      done_ = true;
      run = std::move(continuation_);
    }
    run(std::move(value));
  }

  // The engine went another way: nothing will run.
  void Abandon() {
    Continuation dropped;
    std::lock_guard lock(mutex_);
    done_ = true;
    dropped = std::move(continuation_);
  }

 private:
  explicit Rendezvous(Continuation continuation) : continuation_(std::move(continuation)) {}

  std::mutex mutex_;
  Continuation continuation_;
  std::optional<T> early_;
  bool returned_ = false;
  bool done_ = false;
};

}  // namespace engine
