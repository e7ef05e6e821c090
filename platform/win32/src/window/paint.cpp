// Invalid regions, WM_PAINT and device-context tokens. The update region is
// kept as one bounding rectangle in client coordinates.
#include <windows.h>

#include <optional>
#include <set>

#include "queue/queue_registry.h"
#include "win32/native_handles.h"
#include "window/paint_queue.h"
#include "window/window_ops.h"

namespace win32::detail {
namespace {

// BeginPaint and GetDC both create these. Only one with `painting` set can get a backend surface,
// and it must be ended by EndPaint rather than ReleaseDC.
struct DeviceContext {
  HWND hwnd = nullptr;
  bool painting = false;     // Made by BeginPaint.
  RECT update{};             // What that paint covers, in client coordinates.
  // The backend's surface for that paint, opened when first asked for: a
  // paint that draws nothing (a bare child window's) costs the display nothing.
  bool surface_opened = false;
  void* surface = nullptr;
};

// Has its own mutex, separate from the window lock. FreeWindowRecord reaches ForgetContextsOf with
// the window lock held, so code holding this mutex must not take the window lock.
struct DeviceContexts {
  std::mutex mutex;
  std::map<std::uintptr_t, DeviceContext> owners;
  std::uintptr_t next = 0x30000;
};

// Allocated once and not deleted, so the table stays usable while other static objects are
// destroyed at exit.
DeviceContexts& Contexts() {
  static auto* contexts = new DeviceContexts;
  return *contexts;
}

// The handle is only a key into `owners`, not a pointer. The tokens run 0x30000, 0x30004, 0x30008
// and so on, and a released one is not handed out again by the counter's next steps.
HDC NewContext(DeviceContext context) {
  auto& contexts = Contexts();
  std::lock_guard lock(contexts.mutex);
  const std::uintptr_t token = contexts.next;
  contexts.next += 4;
  contexts.owners.emplace(token, context);
  return reinterpret_cast<HDC>(token);
}

// Takes the entry out and hands back a copy, so the caller can close its surface without the
// mutex. A second call with the same handle finds nothing, which keeps a surface from being closed
// twice.
std::optional<DeviceContext> ReleaseContext(HDC hdc) {
  auto& contexts = Contexts();
  std::lock_guard lock(contexts.mutex);
  auto it = contexts.owners.find(reinterpret_cast<std::uintptr_t>(hdc));
  if (it == contexts.owners.end()) return std::nullopt;
  const DeviceContext context = it->second;
  contexts.owners.erase(it);
  return context;
}

// The set wakes a thread once however many of its windows were invalidated. Callers do this after
// releasing the window lock.
void WakeThreads(const std::set<DWORD>& threads) {
  for (DWORD thread : threads) {
    if (auto queue = QueueForThread(thread, false)) queue->Wake();
  }
}

// Under the lock: adds `area` (client coordinates, null: everything) to the
// window's update region; answers false when nothing of it is inside.
bool AddToUpdate(Window& window, const RECT* area, bool erase) {
  const SIZE size = ClientSize(window);
  const RECT client{0, 0, size.cx, size.cy};
  RECT part = client;
  // Clips to the client area: in a 100 by 50 client, {90, 40, 120, 80} becomes {90, 40, 100, 50},
  // while a rectangle starting at x = 200 adds nothing.
  if (area != nullptr && !IntersectRect(&part, area, &client)) return false;
  if (IsRectEmpty(&part)) return false;
  if (window.invalid) {
    // The result can cover more than was asked for: {0, 0, 10, 10} joined with {90, 40, 100, 50}
    // becomes {0, 0, 100, 50}.
    UnionRect(&window.update, &window.update, &part);
  } else {
    window.update = part;
  }
  window.invalid = true;
  // An erase request sticks: a later call without `erase` does not cancel it.
  window.erase_pending = window.erase_pending || erase;
  return true;
}

}  // namespace

// Marks the window, and with `children` its whole tree, under one lock and wakes the owning
// threads afterwards. Windows without a record, the desktop and those with an empty client area
// are skipped.
void InvalidateWhole(HWND hwnd, bool erase, bool children) {
  std::set<DWORD> threads;
  {
    auto lock = LockWindows();
    std::vector<HWND> targets;
    if (children) {
      CollectTree(hwnd, targets);
    } else {
      targets.push_back(hwnd);
    }
    for (HWND target : targets) {
      Window* window = FindWindowQuiet(target);
      if (window != nullptr && !window->is_desktop && AddToUpdate(*window, nullptr, erase)) {
        threads.insert(window->thread_id);
      }
    }
  }
  WakeThreads(threads);
}

// Covers window procedures that handle WM_PAINT without calling BeginPaint. The old `update`
// rectangle may stay, because AddToUpdate overwrites it when `invalid` is false.
void ValidateAfterPaint(HWND hwnd) {
  auto lock = LockWindows();
  if (Window* window = FindWindowQuiet(hwnd)) {
    window->invalid = false;
    window->erase_pending = false;
  }
}

// Only reports the message and leaves the window invalid, so the same window is found again until
// something such as BeginPaint or ValidateRect clears it. `out` is written only when the answer is
// true.
bool FindPaintMessage(DWORD thread_id, const MessageFilter& filter, MSG* out) {
  if (!filter.AcceptsMessage(WM_PAINT)) return false;
  auto lock = LockWindows();
  std::vector<HWND> order;
  for (HWND top : Windows().top_levels) CollectTree(top, order);
  for (HWND hwnd : order) {
    const Window* window = FindWindowQuiet(hwnd);
    if (window == nullptr || window->thread_id != thread_id || !window->invalid) continue;
    if (!IsVisibleRecord(*window) || !filter.AcceptsWindow(hwnd)) continue;
    *out = MSG{};
    out->hwnd = hwnd;
    out->message = WM_PAINT;
    return true;
  }
  return false;
}

// Entries are removed under the mutex, but surfaces are closed after it is released, as the
// backend may call back into the layer and ask for this mutex.
void ForgetContextsOf(HWND hwnd) {
  std::vector<DeviceContext> paints;
  {
    auto& contexts = Contexts();
    std::lock_guard lock(contexts.mutex);
    std::erase_if(contexts.owners, [&](const auto& entry) {
      if (entry.second.hwnd != hwnd) return false;
      if (entry.second.surface_opened) paints.push_back(entry.second);
      return true;
    });
  }
  // A window that dies mid-paint still gives its surfaces back.
  for (const auto& paint : paints) Display().ClosePaintSurface(hwnd, paint.surface);
}

}  // namespace win32::detail

using namespace win32::detail;

// A null handle invalidates every top-level window together with its children, and `lpRect` is
// then ignored.
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  if (hWnd == nullptr) {
    std::vector<HWND> tops;
    {
      auto lock = LockWindows();
      tops = Windows().top_levels;
    }
    for (HWND top : tops) InvalidateWhole(top, bErase != FALSE, true);
    return TRUE;
  }
  DWORD thread = 0;
  {
    auto lock = LockWindows();
    Window* window = FindWindowRecord(hWnd);
    if (window == nullptr) return FALSE;
    // An area wholly outside the client area still counts as success, but wakes no thread.
    if (window->is_desktop || !AddToUpdate(*window, lpRect, bErase != FALSE)) return TRUE;
    thread = window->thread_id;
  }
  WakeThreads({thread});
  return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect) {
  if (hWnd == nullptr) return TRUE;
  auto lock = LockWindows();
  Window* window = FindWindowRecord(hWnd);
  if (window == nullptr) return FALSE;
  if (!window->invalid) return TRUE;
  // The test asks whether joining the two rectangles leaves `lpRect` unchanged. With an update
  // region of {10, 10, 50, 50}, {0, 0, 100, 100} passes; {0, 0, 30, 100} grows to {0, 0, 50, 100}
  // and fails.
  RECT rest{};
  // Only a rectangle covering the whole update region can validate it; a
  // partial one leaves the bounding rectangle as it is.
  if (lpRect == nullptr || (UnionRect(&rest, lpRect, &window->update) && EqualRect(&rest, lpRect))) {
    window->invalid = false;
    window->erase_pending = false;
    window->update = RECT{};
  }
  return TRUE;
}

// Reports the region without validating it, so WM_PAINT stays due. Without a pending region the
// rectangle comes back empty and the result is FALSE.
BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
  bool invalid = false;
  bool erase = false;
  {
    auto lock = LockWindows();
    Window* window = FindWindowRecord(hWnd);
    if (window == nullptr) return FALSE;
    invalid = window->invalid;
    if (lpRect != nullptr) *lpRect = invalid ? window->update : RECT{};
    erase = invalid && bErase && window->erase_pending;
    // Cleared before the message is sent, so that a following BeginPaint does not erase the same
    // background again.
    if (erase) window->erase_pending = false;
  }
  if (erase) {
    HDC hdc = GetDC(hWnd);
    SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
    ReleaseDC(hWnd, hdc);
  }
  return invalid ? TRUE : FALSE;
}

// Sends WM_PAINT straight to the window procedure instead of waiting for message retrieval.
// Children are visited even when the parent had nothing to paint, from a list copied beforehand
// because a paint handler may destroy some of them.
BOOL UpdateWindow(HWND hWnd) {
  bool paint = false;
  std::vector<HWND> children;
  {
    auto lock = LockWindows();
    const Window* window = FindWindowRecord(hWnd);
    if (window == nullptr) return FALSE;
    paint = window->invalid && IsVisibleRecord(*window);
    children = window->children;
  }
  if (paint) {
    SendMessageW(hWnd, WM_PAINT, 0, 0);
    ValidateAfterPaint(hWnd);
  }
  for (HWND child : children) {
    if (IsLiveWindow(child)) UpdateWindow(child);
  }
  return TRUE;
}

// Takes the update region and clears it under one lock, so anything invalidated from then on, even
// by the WM_ERASEBKGND handler, starts a new region. A window that is not invalid gets an empty
// `rcPaint`.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  RECT update{};
  bool erase = false;
  {
    auto lock = LockWindows();
    Window* window = FindWindowRecord(hWnd);
    if (window == nullptr) return nullptr;
    if (lpPaint == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (window->invalid) update = window->update;
    erase = window->invalid && window->erase_pending;
    window->invalid = false;
    window->erase_pending = false;
    window->update = RECT{};
  }
  // The context is registered before WM_ERASEBKGND goes out, so the handler can already draw
  // through it.
  HDC hdc = NewContext(DeviceContext{hWnd, true, update});
  *lpPaint = PAINTSTRUCT{};
  lpPaint->hdc = hdc;
  lpPaint->rcPaint = update;
  // fErase tells the painter whether the background still needs erasing.
  if (erase) lpPaint->fErase = SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) == 0;
  return hdc;
}

// The window argument is ignored; the context remembers its own window. An unknown or already
// ended context still gives TRUE.
BOOL EndPaint(HWND, const PAINTSTRUCT* lpPaint) {
  if (lpPaint == nullptr) return FALSE;
  const auto context = ReleaseContext(lpPaint->hdc);
  if (context && context->surface_opened) win32::Display().ClosePaintSurface(context->hwnd, context->surface);
  return TRUE;
}

// A null window is accepted and yields a context tied to no window. The context stays registered
// until ReleaseDC is called or its window is destroyed.
HDC GetDC(HWND hWnd) {
  if (hWnd != nullptr) {
    auto lock = LockWindows();
    if (FindWindowRecord(hWnd) == nullptr) return nullptr;
  }
  return NewContext(DeviceContext{hWnd, false});
}

int ReleaseDC(HWND, HDC hDC) {
  auto& contexts = Contexts();
  std::lock_guard lock(contexts.mutex);
  auto it = contexts.owners.find(reinterpret_cast<std::uintptr_t>(hDC));
  // A paint's context ends with EndPaint, not here.
  if (it == contexts.owners.end() || it->second.painting) return 0;
  contexts.owners.erase(it);
  return 1;
}

HWND WindowFromDC(HDC hDC) {
  auto& contexts = Contexts();
  std::lock_guard lock(contexts.mutex);
  auto it = contexts.owners.find(reinterpret_cast<std::uintptr_t>(hDC));
  return it == contexts.owners.end() ? nullptr : it->second.hwnd;
}

namespace win32 {

// Opens the surface on the first request and returns the stored one afterwards, even if that is
// null. Contexts from GetDC get null.
void* PaintSurface(HDC hdc) {
  auto& contexts = Contexts();
  HWND hwnd = nullptr;
  RECT update{};
  {
    std::lock_guard lock(contexts.mutex);
    auto it = contexts.owners.find(reinterpret_cast<std::uintptr_t>(hdc));
    if (it == contexts.owners.end() || !it->second.painting) return nullptr;
    if (it->second.surface_opened) return it->second.surface;
    hwnd = it->second.hwnd;
    update = it->second.update;
  }
  // Opened outside the lock: the backend may call back into the layer.
  void* surface = Display().OpenPaintSurface(hwnd, update);
  {
    std::lock_guard lock(contexts.mutex);
    // Looked up again because the entry may have been erased while the mutex was free, which would
    // leave the earlier iterator dangling.
    auto it = contexts.owners.find(reinterpret_cast<std::uintptr_t>(hdc));
    if (it != contexts.owners.end() && !it->second.surface_opened) {
      it->second.surface_opened = true;
      it->second.surface = surface;
      return surface;
    }
  }
  // The paint ended (or its window died) meanwhile.
  Display().ClosePaintSurface(hwnd, surface);
  return nullptr;
}

}  // namespace win32
