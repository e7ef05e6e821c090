/*
 * Keeps an ordered list of owned delegate copies and calls them in turn, while letting delegates
 * be added or removed during a call. Each running call links a frame on its stack into calls_.
 * While that chain is not empty, removed delegates move to retired_ and leave null slots, so
 * indexes stay valid and a removed delegate that is still running is not freed. The outermost call
 * drops both when it ends.
 */
#include <algorithm>

#include "uikit/delegate.h"

namespace DuiLib {

// One call of operator() in progress; calls nest when a delegate calls the
// same source again.
struct CEventSource::CallFrame {
  bool destroyed = false;
  CallFrame* outer = nullptr;
};

CEventSource::CEventSource(const CEventSource& other) { *this = other; }

CEventSource& CEventSource::operator=(const CEventSource& other) {
  if (this == &other) {
    return *this;
  }
  std::vector<std::unique_ptr<CDelegateBase>> copies;
  for (const auto& d : other.delegates_) {
    if (d) {
      copies.push_back(d->Copy());
    }
  }
  delegates_ = std::move(copies);
  return *this;
}

CEventSource::~CEventSource() {
  // Marks the nested calls too, so that each one returns without touching the dead object.
  for (CallFrame* frame = calls_; frame != nullptr; frame = frame->outer) {
    frame->destroyed = true;
  }
}

CEventSource::operator bool() const { return GetCount() > 0; }

int CEventSource::GetCount() const {
  return static_cast<int>(std::count_if(delegates_.begin(), delegates_.end(), [](const auto& d) { return d != nullptr; }));
}

void CEventSource::operator+=(const CDelegateBase& d) { delegates_.push_back(d.Copy()); }

void CEventSource::operator+=(FnType pFn) { *this += CDelegateStatic(pFn); }

void CEventSource::operator-=(const CDelegateBase& d) {
  for (auto& stored : delegates_) {
    if (stored && stored->Equals(d)) {
      if (calls_ != nullptr) {
        // A call may be running this very delegate: keep the object alive
        // until the call ends, and skip it from now on.
        retired_.push_back(std::move(stored));
      } else {
        stored.reset();
      }
      // One removal takes out one match, so a delegate added twice stays once.
      break;
    }
  }
  if (calls_ == nullptr) {
    Compact();
  }
}

void CEventSource::operator-=(FnType pFn) { *this -= CDelegateStatic(pFn); }

bool CEventSource::operator()(void* param) {
  CallFrame frame;
  frame.outer = calls_;
  calls_ = &frame;
  // Delegates added during this call lie past count and wait for a later one.
  const size_t count = delegates_.size();
  bool result = true;
  for (size_t i = 0; i < count && i < delegates_.size(); ++i) {
    CDelegateBase* d = delegates_[i].get();
    if (d == nullptr) {
      continue;
    }
    if (!(*d)(param)) {
      result = false;
    }
    // From here on no member may be touched, calls_ included, because the source is gone.
    if (frame.destroyed) {
      return result;
    }
    // The first delegate to return false stops the rest; with none stored the result is true.
    if (!result) {
      break;
    }
  }
  calls_ = frame.outer;
  if (calls_ == nullptr) {
    retired_.clear();
    Compact();
  }
  return result;
}

void CEventSource::Clear() {
  if (calls_ != nullptr) {
    for (auto& stored : delegates_) {
      if (stored) {
        retired_.push_back(std::move(stored));
      }
    }
    return;
  }
  delegates_.clear();
}

void CEventSource::Compact() {
  delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), nullptr), delegates_.end());
}

}  // namespace DuiLib
