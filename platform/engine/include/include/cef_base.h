// Reference counting shared by every engine object.
#pragma once

#include <atomic>

#include "include/base/cef_macros.h"
#include "include/internal/cef_ptr.h"
#include "include/internal/cef_string.h"
#include "include/internal/cef_types.h"
#include "include/internal/cef_types_wrappers.h"

// Base of every engine interface; the engine and the embedder share ownership
// of such objects through CefRefPtr, on any thread.
class CefBaseRefCounted {
 public:
  // Called whenever a new holder takes a reference.
  virtual void AddRef() const = 0;
  // Called when a holder drops its reference; true when this released the
  // last one (the object is then gone).
  virtual bool Release() const = 0;
  // Called to learn whether exactly one reference is held.
  virtual bool HasOneRef() const = 0;
  // Called to learn whether any reference is held at all.
  virtual bool HasAtLeastOneRef() const = 0;

 protected:
  virtual ~CefBaseRefCounted() = default;
};

// An atomic reference count for classes that implement CefBaseRefCounted
// themselves (see IMPLEMENT_REFCOUNTING). Starts at zero.
class CefRefCount {
 public:
  CefRefCount() = default;
  CefRefCount(const CefRefCount&) = delete;
  CefRefCount& operator=(const CefRefCount&) = delete;

  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }

  // True when this call dropped the last reference. The acquire-release order
  // makes every write of other holders visible to whoever deletes the object.
  bool Release() const { return count_.fetch_sub(1, std::memory_order_acq_rel) == 1; }

  bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }
  bool HasAtLeastOneRef() const { return count_.load(std::memory_order_acquire) != 0; }

 private:
  mutable std::atomic<int> count_{0};
};

// Implements CefBaseRefCounted for ClassName with an atomic count; the object
// deletes itself when the last reference is released.
#define IMPLEMENT_REFCOUNTING(ClassName)                          \
 public:                                                          \
  void AddRef() const override { ref_count_.AddRef(); }           \
  bool Release() const override {                                 \
    if (ref_count_.Release()) {                                   \
      delete static_cast<const ClassName*>(this);                 \
      return true;                                                \
    }                                                             \
    return false;                                                 \
  }                                                               \
  bool HasOneRef() const override { return ref_count_.HasOneRef(); } \
  bool HasAtLeastOneRef() const override {                        \
    return ref_count_.HasAtLeastOneRef();                         \
  }                                                               \
                                                                  \
 private:                                                         \
  CefRefCount ref_count_
