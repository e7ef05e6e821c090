// Mutex objects and their handles. A named mutex is one object for every
// process of the user that opens the name, as on Windows; an unnamed one lives
// in its process only.
#pragma once

#include "win32/types.h"

#define WAIT_OBJECT_0 ((DWORD)0x00000000L)
#define WAIT_ABANDONED ((DWORD)0x00000080L)
#define WAIT_TIMEOUT ((DWORD)0x00000102L)
#define WAIT_FAILED ((DWORD)0xFFFFFFFFL)

#ifndef INVALID_HANDLE_VALUE
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#endif

#ifndef ERROR_FILENAME_EXCED_RANGE
#define ERROR_FILENAME_EXCED_RANGE 206L
#endif

// Creates the mutex `lpName` or opens it when any process of this user has it
// open already; then answers a valid handle and GetLastError() gives
// ERROR_ALREADY_EXISTS, and `bInitialOwner` is ignored. A null or empty name
// makes a mutex private to this process. Security attributes are ignored.
// Null (with the error set) when the object cannot be made.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCWSTR lpName);

// Gives up one level of the calling thread's ownership. FALSE with
// ERROR_NOT_OWNER when the calling thread does not own the mutex.
BOOL ReleaseMutex(HANDLE hMutex);

// Closes a handle; the object goes away with its last handle, and with it the
// ownership of whichever thread still held it.
BOOL CloseHandle(HANDLE hObject);

// Waits until the mutex is free or owned by the calling thread, then takes it
// (recursively). Returns WAIT_OBJECT_0, WAIT_ABANDONED when the previous owner
// ended without releasing it, WAIT_TIMEOUT, or WAIT_FAILED for a bad handle.
// `dwMilliseconds` may be 0, INFINITE or a finite wait.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
