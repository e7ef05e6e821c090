// Event delegates: a control's OnNotify / OnInit / OnDestroy / OnEvent lists
// of callables, each answering bool for a void* parameter (a TNotifyUI* for
// OnNotify, the control for OnInit and OnDestroy, a TEventUI* for OnEvent).
#pragma once

#include <memory>
#include <vector>

#include "uikit/base.h"

namespace DuiLib {

class CDelegateBase {
 public:
  virtual ~CDelegateBase() = default;
  bool operator()(void* param) { return Invoke(param); }
  // Called by CEventSource when it stores a delegate it was given.
  virtual std::unique_ptr<CDelegateBase> Copy() const = 0;
  // Called by CEventSource::operator-= to find the stored delegate to drop.
  virtual bool Equals(const CDelegateBase& other) const = 0;

 protected:
  // Called for each invocation through operator().
  virtual bool Invoke(void* param) = 0;
};

// A free function (or captureless lambda) bool(void*).
class CDelegateStatic : public CDelegateBase {
 public:
  using Fn = bool (*)(void*);
  explicit CDelegateStatic(Fn fn) : fn_(fn) {}
  std::unique_ptr<CDelegateBase> Copy() const override { return std::make_unique<CDelegateStatic>(fn_); }
  bool Equals(const CDelegateBase& other) const override {
    const auto* same = dynamic_cast<const CDelegateStatic*>(&other);
    return same != nullptr && same->fn_ == fn_;
  }

 protected:
  bool Invoke(void* param) override { return fn_ != nullptr ? fn_(param) : true; }

 private:
  Fn fn_;
};

// A member function bool T::method(void*) of object O (O derives from T).
template <class O, class T>
class CDelegate : public CDelegateBase {
 public:
  using Fn = bool (T::*)(void*);
  CDelegate(O* obj, Fn fn) : obj_(obj), fn_(fn) {}
  std::unique_ptr<CDelegateBase> Copy() const override { return std::make_unique<CDelegate>(obj_, fn_); }
  bool Equals(const CDelegateBase& other) const override {
    const auto* same = dynamic_cast<const CDelegate*>(&other);
    return same != nullptr && same->obj_ == obj_ && same->fn_ == fn_;
  }

 protected:
  bool Invoke(void* param) override {
    return obj_ != nullptr && fn_ != nullptr ? (static_cast<T*>(obj_)->*fn_)(param) : true;
  }

 private:
  O* obj_;
  Fn fn_;
};

template <class O, class T>
CDelegate<O, T> MakeDelegate(O* pObject, bool (T::*pFn)(void*)) {
  return CDelegate<O, T>(pObject, pFn);
}

inline CDelegateStatic MakeDelegate(bool (*pFn)(void*)) { return CDelegateStatic(pFn); }

// An ordered list of delegates. Calling it calls each in the order added and
// stops at the first that answers false. Delegates may add or remove
// delegates, or destroy the source itself, while it is being called: a
// delegate removed during a call is not called afterwards, one added during a
// call waits for the next call, and a destroyed source stops the call.
class CEventSource {
 public:
  using FnType = bool (*)(void*);

  CEventSource() = default;
  CEventSource(const CEventSource& other);
  CEventSource& operator=(const CEventSource& other);
  ~CEventSource();

  // Whether any delegate is attached.
  operator bool() const;  // NOLINT: the kit's callers test sources like pointers
  int GetCount() const;
  void operator+=(const CDelegateBase& d);
  void operator+=(FnType pFn);
  void operator-=(const CDelegateBase& d);
  void operator-=(FnType pFn);
  // Answers false as soon as one delegate does, true otherwise.
  bool operator()(void* param);
  void Clear();

 private:
  struct CallFrame;
  void Compact();

  std::vector<std::unique_ptr<CDelegateBase>> delegates_;  // null: removed during a call
  std::vector<std::unique_ptr<CDelegateBase>> retired_;    // removed while possibly running
  CallFrame* calls_ = nullptr;                             // innermost call in progress, if any
};

}  // namespace DuiLib
