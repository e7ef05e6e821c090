// Reference counting for helper classes that are not engine interfaces.
#pragma once

#include <atomic>

#include "include/internal/cef_ptr.h"

template <class T>
using scoped_refptr = CefRefPtr<T>;

namespace base {

// Non-virtual thread-safe reference counting: derive as
// `class Foo : public base::RefCountedThreadSafe<Foo>`; Foo is deleted when
// the last reference goes. The count starts at zero.
template <class T>
class RefCountedThreadSafe {
 public:
  RefCountedThreadSafe(const RefCountedThreadSafe&) = delete;
  RefCountedThreadSafe& operator=(const RefCountedThreadSafe&) = delete;

  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
  void Release() const {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete static_cast<const T*>(this);
  }
  bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }
  bool HasAtLeastOneRef() const { return count_.load(std::memory_order_acquire) != 0; }

 protected:
  RefCountedThreadSafe() = default;
  ~RefCountedThreadSafe() = default;

 private:
  mutable std::atomic<int> count_{0};
};

}  // namespace base
