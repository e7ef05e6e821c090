// Cross-process side of the window functions: other processes of the same
// user find this process's top-level windows by class, and may ask it to show
// them or bring them forward. Everything crosses a per-user runtime directory
// (mode 0700) and a Unix socket per process whose peer's user id is checked.
#pragma once

#include <string>

#include "win32/types.h"

namespace win32::ipc {

// The per-user runtime directory ($XDG_RUNTIME_DIR/korvel or
// /tmp/korvel-<uid>, else the fallback ~/.cache/korvel/run when that one is
// not safe), created with mode 0700 and checked to be ours. Empty when none
// can be made safe. Either case is said once on standard error.
std::string RuntimeDirectory();

// Called by CreateWindowExW for every new top-level window, on the thread that
// creates it: starts this process's window server (once) so peers can find
// its windows. Peers' requests run as tasks on that thread's queue, so they
// are answered while the thread pumps messages.
void EnsurePublishing();

// Called when the local search of FindWindowW found nothing: asks every live
// peer. Returns a handle naming the peer's window, or null. `title` null means
// any title.
HWND FindRemoteWindow(const std::wstring& class_name, const std::wstring* title);

// Whether `hwnd` is a handle returned by FindRemoteWindow.
bool IsRemoteWindow(HWND hwnd);

// ShowWindow / SetForegroundWindow / IsWindow for a remote handle.
BOOL RemoteShowWindow(HWND hwnd, int cmd_show);
BOOL RemoteSetForegroundWindow(HWND hwnd);
BOOL RemoteIsWindow(HWND hwnd);

}  // namespace win32::ipc
