#include "engine/backend.h"

#include <mutex>

namespace engine {
namespace {

struct BackendSlot {
  std::mutex mutex;
  std::unique_ptr<EngineBackend> backend = MakeDefaultBackend();
};

BackendSlot& Slot() {
  static BackendSlot slot;
  return slot;
}

}  // namespace

bool SetBackend(std::unique_ptr<EngineBackend> backend) {
  if (IsInitialized()) return false;
  BackendSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  slot.backend = backend ? std::move(backend) : MakeDefaultBackend();
  return true;
}

EngineBackend& Backend() {
  BackendSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  return *slot.backend;
}

}  // namespace engine
