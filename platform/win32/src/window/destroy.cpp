// DestroyWindow: hide, destroy owned windows, WM_DESTROY parent-first, then
// WM_NCDESTROY children-first, freeing each record after its last message.
#include <windows.h>

#include <algorithm>

#include "queue/queue_registry.h"
#include "window/paint_queue.h"
#include "window/window_ops.h"

namespace win32::detail {
namespace {

// Returns a copy, so callers can walk the children without holding the lock while window
// procedures destroy some of them. A handle in the copy may be stale by the time it is used; an
// unknown `hwnd` gives an empty list.
std::vector<HWND> ChildrenOf(HWND hwnd) {
  auto lock = LockWindows();
  const Window* window = FindWindowQuiet(hwnd);
  return window == nullptr ? std::vector<HWND>() : window->children;
}

std::vector<HWND> OwnedBy(HWND hwnd) {
  auto lock = LockWindows();
  std::vector<HWND> owned;
  for (HWND top : Windows().top_levels) {
    const Window* window = FindWindowQuiet(top);
    if (window != nullptr && window->owner == hwnd) owned.push_back(top);
  }
  return owned;
}

// Climbs the parent links from `hwnd`, so a window contains itself and all its descendants.
// Expects the caller to hold the window lock.
bool Contains(HWND root, HWND hwnd) {
  for (HWND current = hwnd; current != nullptr;) {
    if (current == root) return true;
    const Window* window = FindWindowQuiet(current);
    current = window == nullptr ? nullptr : window->parent;
  }
  return false;
}

// Reads the shared state under the lock but sends messages only after releasing it, because window
// procedures call back into this layer. Focus inside the doomed subtree is cleared directly in the
// table, with no focus message sent from here.
void SendDestroyMessages(HWND hwnd) {
  bool was_active = false;
  bool release_capture = false;
  {
    auto lock = LockWindows();
    auto& table = Windows();
    was_active = table.active == hwnd;
    release_capture = table.capture == hwnd;
    if (table.focus != nullptr && Contains(hwnd, table.focus)) table.focus = nullptr;
  }
  if (was_active) ActivateOtherWindow(hwnd);
  if (release_capture) ReleaseCapture();
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  // The list is read after WM_DESTROY returns, so children that the handler destroyed itself are
  // not visited.
  for (HWND child : ChildrenOf(hwnd)) SendDestroyMessages(child);
}

void FreeTree(HWND hwnd) {
  for (HWND child : ChildrenOf(hwnd)) FreeTree(child);
  {
    auto lock = LockWindows();
    // A handler that ran while the children were freed may already have removed this window; it
    // must not get a second WM_NCDESTROY.
    if (FindWindowQuiet(hwnd) == nullptr) return;
  }
  SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
  auto lock = LockWindows();
  FreeWindowRecord(hwnd);
}

}  // namespace

// The caller holds the window lock. An unknown handle is ignored, so a record freed during
// WM_NCDESTROY does no harm.
void FreeWindowRecord(HWND hwnd) {
  auto& table = Windows();
  auto it = table.windows.find(hwnd);
  if (it == table.windows.end()) return;
  Window& window = *it->second;
  std::erase(SiblingList(window), hwnd);
  for (HWND child : window.children) {
    // Children still alive here belong to another thread; they lose their parent.
    if (Window* orphan = FindWindowQuiet(child)) orphan->parent = nullptr;
  }
  // Owned windows of another thread survive, since DestroyWindow refuses them, and would otherwise
  // keep a dangling owner.
  for (auto& [other, record] : table.windows) {
    if (record->owner == hwnd) record->owner = nullptr;
  }
  if (window.window_class) --window.window_class->window_count;
  if (table.active == hwnd) table.active = nullptr;
  if (table.focus == hwnd) table.focus = nullptr;
  if (table.capture == hwnd) table.capture = nullptr;
  // Copied out because `window` refers into the record that the erase below destroys.
  const DWORD thread_id = window.thread_id;
  const bool announced = window.announced;
  table.windows.erase(it);
  if (auto queue = QueueForThread(thread_id, false)) queue->ForgetWindow(hwnd);
  ForgetTracking(hwnd);
  ForgetContextsOf(hwnd);
  if (announced) Display().WindowDestroyed(hwnd);
}

}  // namespace win32::detail

using namespace win32::detail;

BOOL DestroyWindow(HWND hWnd) {
  bool visible = false;
  bool is_child = false;
  HWND parent = nullptr;
  LONG_PTR id = 0;
  bool notify_parent = false;
  {
    auto lock = LockWindows();
    Window* window = FindWindowRecord(hWnd);
    if (window == nullptr) return FALSE;
    if (window->is_desktop || window->thread_id != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A handler that calls DestroyWindow again on the same window ends here, which stops the
    // recursion. The flag is tested and set under one lock.
    if (window->destroying) return TRUE;
    window->destroying = true;
    visible = (window->style & WS_VISIBLE) != 0;
    is_child = window->parent != nullptr;
    parent = window->parent;
    id = window->id;
    notify_parent = is_child && (window->ex_style & WS_EX_NOPARENTNOTIFY) == 0;
  }
  if (notify_parent) {
    // The low word carries the message and the high word the low 16 bits of the child id:
    // WM_DESTROY (2) with id 5 gives 0x00050002.
    SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<ULONG_PTR>(id)),
                 reinterpret_cast<LPARAM>(hWnd));
  }
  if (visible) {
    // Only child windows get WM_SHOWWINDOW here, as on Windows.
    if (is_child) {
      ShowWindow(hWnd, SW_HIDE);
    } else {
      SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    }
  }
  // Each step that runs window procedures can end with the record gone, for example because a
  // handler destroyed the parent. The window is then destroyed as asked, so the answer is TRUE.
  if (!IsLiveWindow(hWnd)) return TRUE;
  if (!is_child) {
    for (HWND owned : OwnedBy(hWnd)) DestroyWindow(owned);
  }
  if (!IsLiveWindow(hWnd)) return TRUE;
  SendDestroyMessages(hWnd);
  if (!IsLiveWindow(hWnd)) return TRUE;
  FreeTree(hWnd);
  return TRUE;
}
