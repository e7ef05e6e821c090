// Smart pointer for the engine's reference-counted objects.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

// Raw pointer used where the engine lends an object for the duration of one
// call only (the callee must not keep it).
template <class T>
using CefRawPtr = T*;

// Holds one reference to a T that provides AddRef() and Release(). Converts
// implicitly to T* (so it tests as a boolean and compares with raw pointers and
// with other CefRefPtr) and from CefRefPtr<U> when U* converts to T*. The
// destructor needs T complete only where it is instantiated, so interfaces may
// take CefRefPtr of forward-declared types by value.
template <class T>
class CefRefPtr {
 public:
  using element_type = T;

  constexpr CefRefPtr() noexcept = default;
  constexpr CefRefPtr(std::nullptr_t) noexcept {}
  CefRefPtr(T* p) : ptr_(p) {
    if (ptr_) ptr_->AddRef();
  }
  CefRefPtr(const CefRefPtr& other) : CefRefPtr(other.ptr_) {}
  CefRefPtr(CefRefPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  CefRefPtr(const CefRefPtr<U>& other) : CefRefPtr(other.get()) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  CefRefPtr(CefRefPtr<U>&& other) noexcept : ptr_(other.Detach()) {}

  ~CefRefPtr() {
    if (ptr_) ptr_->Release();
  }

  CefRefPtr& operator=(const CefRefPtr& other) { return *this = CefRefPtr(other); }
  CefRefPtr& operator=(CefRefPtr&& other) noexcept {
    CefRefPtr(std::move(other)).swap(*this);
    return *this;
  }
  // Exact templates, so that assigning a CefRefPtr<Derived> does not compete
  // with the route through operator Derived*() and operator=(T*).
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  CefRefPtr& operator=(const CefRefPtr<U>& other) {
    return *this = CefRefPtr(other);
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  CefRefPtr& operator=(CefRefPtr<U>&& other) noexcept {
    return *this = CefRefPtr(std::move(other));
  }
  CefRefPtr& operator=(T* p) { return *this = CefRefPtr(p); }
  CefRefPtr& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  T* get() const noexcept { return ptr_; }
  T* operator->() const noexcept { return ptr_; }
  T& operator*() const noexcept { return *ptr_; }
  operator T*() const noexcept { return ptr_; }

  void reset() { CefRefPtr().swap(*this); }
  void swap(CefRefPtr& other) noexcept { std::swap(ptr_, other.ptr_); }

  // Gives up the reference without releasing it; the caller now owns it.
  T* Detach() noexcept { return std::exchange(ptr_, nullptr); }

 private:
  T* ptr_ = nullptr;
};
