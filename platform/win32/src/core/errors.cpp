// Per-thread last error and the ids of threads and processes.
#include <sys/syscall.h>
#include <unistd.h>

#include "win32/kernel.h"

namespace {
thread_local DWORD t_last_error = ERROR_SUCCESS;
}  // namespace

DWORD GetLastError() { return t_last_error; }
void SetLastError(DWORD dwErrCode) { t_last_error = dwErrCode; }

DWORD GetCurrentThreadId() {
  // The kernel's thread id is unique among live threads of every process, as
  // Windows thread ids are, and stays the same for the thread's life.
  thread_local const DWORD id = static_cast<DWORD>(::syscall(SYS_gettid));
  return id;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }
