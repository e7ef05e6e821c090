// Callbacks: a callable with some of its arguments already bound, run later.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace base {

template <typename Signature>
class RepeatingCallback;
template <typename Signature>
class OnceCallback;

// A callback that can run any number of times. Copies share one bound state,
// which (with every argument it holds) is destroyed with the last copy. A
// null callback runs as a no-op answering a value-initialised result.
template <typename R, typename... Args>
class RepeatingCallback<R(Args...)> {
 public:
  using RunType = R(Args...);

  RepeatingCallback() = default;
  RepeatingCallback(std::nullptr_t) {}
  explicit RepeatingCallback(std::function<R(Args...)> run)
      : state_(run ? std::make_shared<const std::function<R(Args...)>>(std::move(run)) : nullptr) {}

  bool is_null() const { return !state_; }
  explicit operator bool() const { return !is_null(); }
  void Reset() { state_.reset(); }
  // True when both are copies of the same bound callback (or both null).
  bool Equals(const RepeatingCallback& other) const { return state_ == other.state_; }

  R Run(Args... args) const {
    if (!state_) return Default();
    return (*state_)(std::forward<Args>(args)...);
  }

 private:
  static R Default() {
    if constexpr (!std::is_void_v<R>) return R{};
  }

  std::shared_ptr<const std::function<R(Args...)>> state_;
};

// A callback that runs at most once: Run consumes it (call it on an rvalue,
// `std::move(cb).Run()`), so bound arguments may be move-only and are handed
// over as rvalues. Destroying it unrun destroys the bound arguments.
template <typename R, typename... Args>
class OnceCallback<R(Args...)> {
 public:
  using RunType = R(Args...);

  OnceCallback() = default;
  OnceCallback(std::nullptr_t) {}
  template <typename Fn,
            typename = std::enable_if_t<!std::is_same_v<std::decay_t<Fn>, OnceCallback> &&
                                        std::is_invocable_r_v<R, std::decay_t<Fn>&, Args...>>>
  explicit OnceCallback(Fn&& run) : state_(std::make_unique<State<std::decay_t<Fn>>>(std::forward<Fn>(run))) {}
  // A repeating callback may stand in for a once callback.
  OnceCallback(RepeatingCallback<R(Args...)> repeating)
      : OnceCallback(repeating.is_null() ? OnceCallback()
                                         : OnceCallback([cb = std::move(repeating)](Args... args) {
                                             return cb.Run(std::forward<Args>(args)...);
                                           })) {}
  OnceCallback(OnceCallback&&) noexcept = default;
  OnceCallback& operator=(OnceCallback&&) noexcept = default;

  bool is_null() const { return !state_; }
  explicit operator bool() const { return !is_null(); }
  void Reset() { state_.reset(); }

  R Run(Args... args) && {
    auto state = std::move(state_);
    if (!state) return Default();
    return state->Run(std::forward<Args>(args)...);
  }

 private:
  struct StateBase {
    virtual ~StateBase() = default;
    virtual R Run(Args&&... args) = 0;
  };
  template <typename Fn>
  struct State final : StateBase {
    template <typename F>
    explicit State(F&& f) : fn(std::forward<F>(f)) {}
    R Run(Args&&... args) override { return fn(std::forward<Args>(args)...); }
    Fn fn;
  };

  static R Default() {
    if constexpr (!std::is_void_v<R>) return R{};
  }

  std::unique_ptr<StateBase> state_;
};

template <typename Signature>
using Callback = RepeatingCallback<Signature>;
using Closure = Callback<void()>;
using RepeatingClosure = RepeatingCallback<void()>;
using OnceClosure = OnceCallback<void()>;

}  // namespace base
