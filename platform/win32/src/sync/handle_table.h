// The process's table of object handles. Values are never reused, so a stale
// handle fails instead of reaching a newer object.
#pragma once

#include <memory>

#include "mutex_object.h"
#include "win32/types.h"

namespace win32::sync {

HANDLE AddHandle(std::shared_ptr<MutexObject> object);
// Null for a handle that is not open.
std::shared_ptr<MutexObject> LookUpHandle(HANDLE handle);
// The object itself, for the caller to drop outside the table's lock; null when not open.
std::shared_ptr<MutexObject> RemoveHandle(HANDLE handle);

}  // namespace win32::sync
