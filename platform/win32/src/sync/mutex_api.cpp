// CreateMutexW, ReleaseMutex, CloseHandle and WaitForSingleObject.
#include <windows.h>

#include <map>
#include <mutex>

#include "../ipc/ipc.h"
#include "handle_table.h"
#include "mutex_object.h"
#include "object_name.h"
#include "win32/sync.h"

namespace {

using win32::sync::MutexObject;

// Named objects this process has open, so a second open of the same name
// reaches the same object instead of a second view of the shared file.
struct OpenNames {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<MutexObject>> by_path;
};

// Never destroyed: threads still running while the process exits may use it.
OpenNames& TheOpenNames() {
  static OpenNames* names = new OpenNames;
  return *names;
}

HANDLE CreateNamedMutex(BOOL initial_owner, std::wstring_view name) {
  const std::optional<std::string> file_name = win32::sync::ObjectFileName("mutex", name);
  if (!file_name) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  const std::string directory = win32::ipc::RuntimeDirectory();
  if (directory.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const std::string path = directory + '/' + *file_name;

  OpenNames& names = TheOpenNames();
  std::lock_guard lock(names.mutex);
  std::erase_if(names.by_path, [](const auto& entry) { return entry.second.expired(); });
  if (auto existing = names.by_path[path].lock()) {
    HANDLE handle = win32::sync::AddHandle(std::move(existing));
    SetLastError(ERROR_ALREADY_EXISTS);
    return handle;
  }
  MutexObject::OpenedNamed opened = MutexObject::OpenNamed(path, initial_owner != FALSE);
  if (!opened.mutex) {
    names.by_path.erase(path);
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  names.by_path[path] = opened.mutex;
  HANDLE handle = win32::sync::AddHandle(std::move(opened.mutex));
  SetLastError(opened.already_existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES /*lpMutexAttributes*/, BOOL bInitialOwner, LPCWSTR lpName) {
  if (lpName == nullptr || *lpName == L'\0') {
    HANDLE handle = win32::sync::AddHandle(MutexObject::CreateUnnamed(bInitialOwner != FALSE));
    SetLastError(ERROR_SUCCESS);
    return handle;
  }
  return CreateNamedMutex(bInitialOwner, lpName);
}

BOOL ReleaseMutex(HANDLE hMutex) {
  std::shared_ptr<MutexObject> mutex = win32::sync::LookUpHandle(hMutex);
  if (!mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!mutex->Release()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}

BOOL CloseHandle(HANDLE hObject) {
  // The object may be the last reference to a shared file; it closes here,
  // outside the table's lock.
  std::shared_ptr<MutexObject> closed = win32::sync::RemoveHandle(hObject);
  if (!closed) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  std::shared_ptr<MutexObject> mutex = win32::sync::LookUpHandle(hHandle);
  if (!mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  switch (mutex->Acquire(win32::sync::DeadlineAfter(dwMilliseconds))) {
    case win32::sync::WaitResult::kAcquired:
      return WAIT_OBJECT_0;
    case win32::sync::WaitResult::kAbandoned:
      return WAIT_ABANDONED;
    case win32::sync::WaitResult::kTimedOut:
      return WAIT_TIMEOUT;
    case win32::sync::WaitResult::kFailed:
      break;
  }
  SetLastError(ERROR_ACCESS_DENIED);
  return WAIT_FAILED;
}
