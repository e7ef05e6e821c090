/*
 * Holds the process's window records in one table and answers questions about them: lookup,
 * position, visibility, roots and siblings. Parents are stored as handles, so a step up the tree
 * is a table lookup and a null parent ends the climb. Most helpers read or return live table data,
 * so the caller must already hold the lock from LockWindows. IsLiveWindow and CallProcedure take
 * it themselves.
 */
#include "window/window_state.h"

#include <algorithm>

#include "display/screen.h"
#include "window/window_ops.h"
#include <windows.h>

namespace win32::detail {

// LockWindows calls this before it holds anything, so creation relies on C++ making the first run
// of a function's static thread-safe.
WindowTable& Windows() {
  // Never destroyed: other threads may still ask about windows at exit.
  static auto* table = new WindowTable;
  return *table;
}

// Records sit behind unique_ptr, so the returned pointer survives growth of the map, but not
// removal of the record.
Window* FindWindowQuiet(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  auto& table = Windows();
  auto it = table.windows.find(hwnd);
  return it == table.windows.end() ? nullptr : it->second.get();
}

Window* FindWindowRecord(HWND hwnd) {
  Window* window = FindWindowQuiet(hwnd);
  if (window == nullptr) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return window;
}

Window& Desktop() {
  auto& table = Windows();
  if (table.desktop == nullptr) {
    auto window = std::make_unique<Window>();
    // Handles are handed out in steps of 4: if the desktop takes 0x10010, the next window gets
    // 0x10014. The desktop is not added to top_levels and has no class.
    window->handle = reinterpret_cast<HWND>(table.next_handle);
    table.next_handle += 4;
    window->is_desktop = true;
    window->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    window->text = L"";
    table.desktop = window->handle;
    table.windows.emplace(window->handle, std::move(window));
  }
  return *table.windows.at(table.desktop);
}

bool IsLiveWindow(HWND hwnd) {
  auto lock = LockWindows();
  return FindWindowQuiet(hwnd) != nullptr;
}

POINT ScreenOrigin(const Window& window) {
  if (window.is_desktop) {
    const RECT screen = PrimaryMonitor().monitor;
    return POINT{screen.left, screen.top};
  }
  // Adds up offsets through the parents: a child at (10, 20) in a top-level window at (100, 50)
  // starts at (110, 70).
  POINT origin{window.rect.left, window.rect.top};
  if (const Window* parent = FindWindowQuiet(window.parent)) {
    const POINT parent_origin = ScreenOrigin(*parent);
    origin.x += parent_origin.x;
    origin.y += parent_origin.y;
  }
  return origin;
}

RECT ScreenRect(const Window& window) {
  if (window.is_desktop) return PrimaryMonitor().monitor;
  const POINT origin = ScreenOrigin(window);
  return RECT{origin.x, origin.y, origin.x + (window.rect.right - window.rect.left),
              origin.y + (window.rect.bottom - window.rect.top)};
}

bool IsIconicRecord(const Window& window) { return (window.style & WS_MINIMIZE) != 0; }
bool IsZoomedRecord(const Window& window) { return (window.style & WS_MAXIMIZE) != 0; }

SIZE ClientSize(const Window& window) {
  if (IsIconicRecord(window)) return SIZE{0, 0};
  if (window.is_desktop) {
    const RECT screen = PrimaryMonitor().monitor;
    return SIZE{screen.right - screen.left, screen.bottom - screen.top};
  }
  // An inverted rect is clamped to zero: left 50 and right 40 give width 0, not -10.
  return SIZE{std::max<LONG>(0, window.rect.right - window.rect.left),
              std::max<LONG>(0, window.rect.bottom - window.rect.top)};
}

bool IsVisibleRecord(const Window& window) {
  const Window* current = &window;
  while (current != nullptr) {
    // One hidden ancestor hides everything below it, whatever the child's own WS_VISIBLE says.
    if ((current->style & WS_VISIBLE) == 0) return false;
    current = FindWindowQuiet(current->parent);
  }
  return true;
}

void CollectTree(HWND root, std::vector<HWND>& out) {
  const Window* window = FindWindowQuiet(root);
  if (window == nullptr) return;
  out.push_back(root);
  for (HWND child : window->children) CollectTree(child, out);
}

HWND RootOf(HWND hwnd) {
  const Window* window = FindWindowQuiet(hwnd);
  while (window != nullptr && window->parent != nullptr) {
    const Window* parent = FindWindowQuiet(window->parent);
    // If a parent's record is gone, the last window found counts as the root. An unknown hwnd
    // answers null.
    if (parent == nullptr) break;
    window = parent;
  }
  return window == nullptr ? nullptr : window->handle;
}

// Gives the live list, which SetParent edits in place. Any window without a parent gets
// top_levels, even one that is not in it.
std::vector<HWND>& SiblingList(const Window& window) {
  if (Window* parent = FindWindowQuiet(window.parent)) return parent->children;
  return Windows().top_levels;
}

LRESULT CallProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  WNDPROC proc = nullptr;
  {
    auto lock = LockWindows();
    const Window* window = FindWindowRecord(hwnd);
    if (window == nullptr) return 0;
    // Copies the pointer out so the lock can be dropped before the call. The procedure may destroy
    // the window, so the record is not touched afterwards.
    proc = window->proc;
  }
  if (proc == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  return proc(hwnd, message, wparam, lparam);
}

}  // namespace win32::detail
