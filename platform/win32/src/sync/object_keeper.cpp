#include "object_keeper.h"

#include <unistd.h>

#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "shared_object_file.h"

namespace win32::sync {
namespace {

struct Kept {
  std::mutex mutex;
  std::set<SharedObjectFile*> files;
  pid_t started_in = 0;  // A child forked without exec has no keeper thread of its own.
};

// Never destroyed: the keeper thread runs until the process ends.
Kept& TheKept() {
  static Kept* kept = new Kept;
  return *kept;
}

void KeepForever() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kKeeperPeriodMilliseconds));
    Kept& kept = TheKept();
    // Held while checking, so Forget waits until the file is left alone.
    std::lock_guard lock(kept.mutex);
    for (SharedObjectFile* file : kept.files) file->KeepInPlace();
  }
}

}  // namespace

void Keep(SharedObjectFile* file) {
  Kept& kept = TheKept();
  std::lock_guard lock(kept.mutex);
  kept.files.insert(file);
  if (kept.started_in != ::getpid()) {
    kept.started_in = ::getpid();
    std::thread(KeepForever).detach();
  }
}

void Forget(SharedObjectFile* file) {
  Kept& kept = TheKept();
  std::lock_guard lock(kept.mutex);
  kept.files.erase(file);
}

}  // namespace win32::sync
