/*
 * Holds the process's one EngineBackend behind a mutex and makes a default one on first use if
 * none was set. It can be replaced only while the engine is not running.
 */
#include "engine/backend.h"

#include <mutex>

namespace engine {
namespace {

struct BackendSlot {
  std::mutex mutex;
  BackendFactory make_default = nullptr;
  std::unique_ptr<EngineBackend> backend;
};

// Under the slot's lock.
std::unique_ptr<EngineBackend> MakeDefault(const BackendSlot& slot) {
  // Runs with the mutex held, so a factory must not call Backend() or SetBackend().
  return slot.make_default != nullptr ? slot.make_default() : std::make_unique<EngineBackend>();
}

BackendSlot& Slot() {
  static BackendSlot slot;
  return slot;
}

}  // namespace

bool SetBackend(std::unique_ptr<EngineBackend> backend) {
  if (IsInitialized()) return false;
  BackendSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  // Null puts a fresh default backend in place.
  slot.backend = backend ? std::move(backend) : MakeDefault(slot);
  return true;
}

void SetDefaultBackendFactory(BackendFactory factory) {
  BackendSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  // A backend that exists already stays; the factory counts from the next default on.
  slot.make_default = factory;
}

EngineBackend& Backend() {
  BackendSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  if (!slot.backend) slot.backend = MakeDefault(slot);
  return *slot.backend;
}

}  // namespace engine
