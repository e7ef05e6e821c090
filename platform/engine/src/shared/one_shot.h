// An answer that may come once, from a callback object the engine hands to a
// handler: the first of Fire() or the object's destruction (with the
// "dropped" arguments) delivers it; later ones are ignored. Thread-safe.
#pragma once

#include <functional>
#include <mutex>
#include <tuple>
#include <utility>

namespace engine {

template <class... Args>
class OneShot {
 public:
  using Receiver = std::function<void(Args...)>;

  OneShot(Receiver receiver, Args... when_dropped)
      : receiver_(std::move(receiver)), when_dropped_(std::move(when_dropped)...) {}
  OneShot(const OneShot&) = delete;
  OneShot& operator=(const OneShot&) = delete;
  ~OneShot() { std::apply([this](auto&&... args) { Fire(args...); }, when_dropped_); }

  // Delivers the answer; false when one was delivered already.
  bool Fire(Args... args) {
    Receiver receiver;
    {
      std::lock_guard lock(mutex_);
      if (!receiver_) return false;
      receiver = std::move(receiver_);
      receiver_ = nullptr;
    }
    receiver(std::move(args)...);
    return true;
  }

 private:
  std::mutex mutex_;
  Receiver receiver_;
  std::tuple<Args...> when_dropped_;
};

}  // namespace engine
