// base::Bind: makes a callback from a function, member function, callback or
// functor and leading arguments bound by copy.
//
//   base::Bind(&Handler::OnTitle, this, title)     // Callback<void()>
//   base::Bind(&Add, 1)                            // Callback<int(int)>
//   base::BindOnce(&Handler::Take, ref, std::move(buffer))
//
// For a member function the first bound argument is the receiver: a
// CefRefPtr, or a raw pointer. A raw pointer to a reference-counted object
// (one with AddRef/Release) is held by a reference, so the object lives until
// the callback is gone; base::Unretained(ptr) opts out. Every bound argument
// is a copy (or a moved-in value) kept until the callback is destroyed.
#pragma once

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "include/base/cef_callback.h"
#include "include/internal/cef_ptr.h"

namespace base {

template <typename T>
class UnretainedWrapper {
 public:
  explicit UnretainedWrapper(T* ptr) : ptr_(ptr) {}
  T* get() const { return ptr_; }

 private:
  T* ptr_;
};

// Binds a raw pointer without taking a reference; the caller guarantees the
// object outlives the callback.
template <typename T>
UnretainedWrapper<T> Unretained(T* ptr) {
  return UnretainedWrapper<T>(ptr);
}

namespace bind_internal {

template <typename... Ts>
struct TypeList {};

template <size_t N, typename List>
struct DropTypes;
template <typename... Ts>
struct DropTypes<0, TypeList<Ts...>> {
  using type = TypeList<Ts...>;
};
template <size_t N, typename T, typename... Ts>
  requires(N > 0)
struct DropTypes<N, TypeList<T, Ts...>> {
  using type = typename DropTypes<N - 1, TypeList<Ts...>>::type;
};

// What a callable takes: its result, its parameters, and whether its first
// argument is a receiver object.
template <typename F, typename = void>
struct FunctionTraits;
template <typename R, typename... P>
struct FunctionTraits<R (*)(P...)> {
  using Result = R;
  using Params = TypeList<P...>;
  static constexpr bool kIsMethod = false;
};
template <typename R, typename... P>
struct FunctionTraits<R(P...)> : FunctionTraits<R (*)(P...)> {};
template <typename R, typename C, typename... P>
struct FunctionTraits<R (C::*)(P...)> {
  using Result = R;
  using Params = TypeList<P...>;
  static constexpr bool kIsMethod = true;
};
template <typename R, typename C, typename... P>
struct FunctionTraits<R (C::*)(P...) const> : FunctionTraits<R (C::*)(P...)> {};
template <typename R, typename... P>
struct FunctionTraits<RepeatingCallback<R(P...)>> : FunctionTraits<R (*)(P...)> {};
// Functors and lambdas with a single, non-template operator().
template <typename F>
struct FunctionTraits<F, std::void_t<decltype(&F::operator())>> {
 private:
  using Call = FunctionTraits<decltype(&F::operator())>;

 public:
  using Result = typename Call::Result;
  using Params = typename Call::Params;
  static constexpr bool kIsMethod = false;
};

template <typename T>
concept RefCounted = requires(T* p) {
  p->AddRef();
  p->Release();
};

// How a bound argument is stored: a raw receiver of a reference-counted
// type becomes a CefRefPtr, everything else a decayed copy.
template <bool kIsReceiver, typename T>
struct Storage {
  using type = std::decay_t<T>;
};
template <typename T>
  requires RefCounted<T>
struct Storage<true, T*> {
  using type = CefRefPtr<T>;
};

template <typename T>
decltype(auto) Unwrap(T&& value) {
  return std::forward<T>(value);
}
template <typename T>
T* Unwrap(const UnretainedWrapper<T>& value) {
  return value.get();
}

template <typename F, typename... A>
decltype(auto) Call(F& f, A&&... args) {
  if constexpr (std::is_invocable_v<F&, A...>) {
    return std::invoke(f, std::forward<A>(args)...);
  } else {
    return f.Run(std::forward<A>(args)...);
  }
}

template <typename F, typename... Bound>
struct BindTraits {
  using Functor = std::decay_t<F>;
  using Traits = FunctionTraits<Functor>;
  using Result = typename Traits::Result;
  static constexpr bool kIsMethod = Traits::kIsMethod;
  // A method's receiver is bound but is not one of its parameters.
  static constexpr size_t kBoundParams = sizeof...(Bound) - (kIsMethod && sizeof...(Bound) > 0 ? 1 : 0);
  using Unbound = typename DropTypes<kBoundParams, typename Traits::Params>::type;
};

template <size_t I, bool kIsMethod, typename T>
using StorageFor = typename Storage<kIsMethod && I == 0, std::decay_t<T>>::type;

// A repeating callback hands its bound arguments over as const lvalues, so
// every run sees the values bound at the start.
template <typename R, typename Functor, typename... Stored, typename... Unbound>
RepeatingCallback<R(Unbound...)> MakeRepeating(TypeList<Unbound...>, Functor functor, Stored... stored) {
  return RepeatingCallback<R(Unbound...)>(
      std::function<R(Unbound...)>([functor, stored...](Unbound... unbound) -> R {
        return Call(functor, Unwrap(stored)..., std::forward<Unbound>(unbound)...);
      }));
}

// A once callback hands them over as rvalues: it runs only once.
template <typename R, typename Functor, typename... Stored, typename... Unbound>
OnceCallback<R(Unbound...)> MakeOnce(TypeList<Unbound...>, Functor functor, Stored... stored) {
  return OnceCallback<R(Unbound...)>(
      [functor = std::move(functor), ... stored = std::move(stored)](Unbound... unbound) mutable -> R {
        return Call(functor, Unwrap(std::move(stored))..., std::forward<Unbound>(unbound)...);
      });
}

template <typename Traits, typename... Bound, size_t... I>
auto BindRepeatingImpl(std::index_sequence<I...>, typename Traits::Functor functor, Bound&&... bound) {
  return MakeRepeating<typename Traits::Result>(
      typename Traits::Unbound{}, std::move(functor),
      StorageFor<I, Traits::kIsMethod, Bound>(std::forward<Bound>(bound))...);
}

template <typename Traits, typename... Bound, size_t... I>
auto BindOnceImpl(std::index_sequence<I...>, typename Traits::Functor functor, Bound&&... bound) {
  return MakeOnce<typename Traits::Result>(typename Traits::Unbound{}, std::move(functor),
                                           StorageFor<I, Traits::kIsMethod, Bound>(std::forward<Bound>(bound))...);
}

}  // namespace bind_internal

template <typename F, typename... Bound>
auto BindRepeating(F&& functor, Bound&&... bound) {
  using Traits = bind_internal::BindTraits<F, Bound...>;
  static_assert(!Traits::kIsMethod || sizeof...(Bound) >= 1, "a member function needs its receiver bound");
  return bind_internal::BindRepeatingImpl<Traits>(std::index_sequence_for<Bound...>{},
                                                  typename Traits::Functor(std::forward<F>(functor)),
                                                  std::forward<Bound>(bound)...);
}

template <typename F, typename... Bound>
auto Bind(F&& functor, Bound&&... bound) {
  return BindRepeating(std::forward<F>(functor), std::forward<Bound>(bound)...);
}

template <typename F, typename... Bound>
auto BindOnce(F&& functor, Bound&&... bound) {
  using Traits = bind_internal::BindTraits<F, Bound...>;
  static_assert(!Traits::kIsMethod || sizeof...(Bound) >= 1, "a member function needs its receiver bound");
  return bind_internal::BindOnceImpl<Traits>(std::index_sequence_for<Bound...>{},
                                             typename Traits::Functor(std::forward<F>(functor)),
                                             std::forward<Bound>(bound)...);
}

}  // namespace base
