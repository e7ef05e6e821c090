#include "handle_table.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace win32::sync {
namespace {

// Like Windows, handles are multiples of 4; starting high keeps them clear of
// small integers that code may pass by mistake.
constexpr std::uintptr_t kFirstHandle = 0x1000;
constexpr std::uintptr_t kHandleStep = 4;

struct Table {
  std::mutex mutex;
  std::uintptr_t next = kFirstHandle;
  std::unordered_map<std::uintptr_t, std::shared_ptr<MutexObject>> objects;
};

// Never destroyed: threads still running while the process exits may use it.
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

}  // namespace

HANDLE AddHandle(std::shared_ptr<MutexObject> object) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  const std::uintptr_t value = table.next;
  table.next += kHandleStep;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<MutexObject> LookUpHandle(HANDLE handle) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return found == table.objects.end() ? nullptr : found->second;
}

std::shared_ptr<MutexObject> RemoveHandle(HANDLE handle) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (found == table.objects.end()) return nullptr;
  std::shared_ptr<MutexObject> object = std::move(found->second);
  table.objects.erase(found);
  return object;
}

}  // namespace win32::sync
