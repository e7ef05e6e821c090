/*
 * Ownership has two layers: busy_, guarded by mutex_, admits one thread of this process, and that
 * thread then takes the file's lock if the mutex is named. Acquire passes them in that order;
 * Release and Abandon give up both and wake one waiter. A thread-local list records what each
 * thread owns, and its destructor abandons whatever is still held.
 */
#include "mutex_object.h"

#include <algorithm>
#include <vector>

namespace win32::sync {
namespace {

// The mutexes the current thread owns, abandoned when the thread ends.
class OwnedByThisThread {
 public:
  ~OwnedByThisThread() {
    const auto me = std::this_thread::get_id();
    for (auto& weak : owned_) {
      if (auto mutex = weak.lock()) mutex->Abandon(me);
    }
  }
  void Add(const std::shared_ptr<MutexObject>& mutex) { owned_.push_back(mutex); }
  void Remove(const MutexObject* mutex) {
    // Entries are weak, so the list does not keep a closed mutex alive; expired ones are swept out
    // here too.
    std::erase_if(owned_, [mutex](const std::weak_ptr<MutexObject>& weak) {
      auto locked = weak.lock();
      return !locked || locked.get() == mutex;
    });
  }

 private:
  std::vector<std::weak_ptr<MutexObject>> owned_;
};

OwnedByThisThread& ThreadOwned() {
  thread_local OwnedByThisThread owned;
  return owned;
}

}  // namespace

std::shared_ptr<MutexObject> MutexObject::CreateUnnamed(bool initial_owner) {
  std::shared_ptr<MutexObject> mutex(new MutexObject(nullptr));
  if (initial_owner) mutex->TakeInitialOwnership();
  return mutex;
}

MutexObject::OpenedNamed MutexObject::OpenNamed(const std::string& path, bool initial_owner) {
  SharedObjectFile::Opened opened = SharedObjectFile::Open(path, initial_owner);
  if (!opened.file) return {};
  std::shared_ptr<MutexObject> mutex(new MutexObject(std::move(opened.file)));
  if (opened.owned) mutex->TakeInitialOwnership();
  return {std::move(mutex), opened.already_existed};
}

// Needs an object already held by a shared_ptr, for shared_from_this. A named mutex arrives with
// its file lock taken by Open.
void MutexObject::TakeInitialOwnership() {
  std::lock_guard lock(mutex_);
  busy_ = true;
  owner_ = std::this_thread::get_id();
  recursion_ = 1;
  ThreadOwned().Add(shared_from_this());
}

WaitResult MutexObject::Acquire(Deadline deadline) {
  const auto me = std::this_thread::get_id();
  std::unique_lock lock(mutex_);
  // Taking it twice makes recursion_ 2, so the first Release leaves 1 and the thread still owns
  // it.
  if (owner_ == me) {
    ++recursion_;
    return WaitResult::kAcquired;
  }
  const auto free = [this] { return !busy_; };
  if (deadline) {
    if (!freed_.wait_until(lock, *deadline, free)) return WaitResult::kTimedOut;
  } else {
    freed_.wait(lock, free);
  }
  busy_ = true;

  bool abandoned = false;
  if (file_) {
    // Polling the file under mutex_ would hold up other local threads past their own deadlines;
    // busy_ keeps them out meanwhile.
    lock.unlock();
    const OwnershipResult shared = file_->LockOwnership(deadline);
    lock.lock();
    if (shared == OwnershipResult::kTimedOut || shared == OwnershipResult::kFailed) {
      busy_ = false;
      freed_.notify_one();
      return shared == OwnershipResult::kTimedOut ? WaitResult::kTimedOut : WaitResult::kFailed;
    }
    abandoned = shared == OwnershipResult::kAbandoned;
  } else {
    // Reading the mark clears it, so one owner alone is told.
    abandoned = std::exchange(abandoned_, false);
  }
  owner_ = me;
  recursion_ = 1;
  ThreadOwned().Add(shared_from_this());
  return abandoned ? WaitResult::kAbandoned : WaitResult::kAcquired;
}

bool MutexObject::Release() {
  std::lock_guard lock(mutex_);
  if (owner_ != std::this_thread::get_id()) return false;
  if (--recursion_ > 0) return true;
  owner_ = {};
  busy_ = false;
  // Waiters cannot see busy_ change until mutex_ is free. Unlocking the file later could drop the
  // lock a new local owner had just taken through the same descriptor.
  if (file_) file_->UnlockOwnership(/*released=*/true);
  ThreadOwned().Remove(this);
  freed_.notify_one();
  return true;
}

void MutexObject::Abandon(std::thread::id thread) {
  std::lock_guard lock(mutex_);
  if (owner_ != thread) return;
  owner_ = {};
  busy_ = false;
  recursion_ = 0;
  if (file_) {
    file_->UnlockOwnership(/*released=*/false);
  } else {
    abandoned_ = true;
  }
  freed_.notify_one();
}

}  // namespace win32::sync
