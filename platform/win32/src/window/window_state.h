// The layer's record of every window and class, behind one process-wide lock.
//
// Rules that keep re-entrancy safe: hold the lock only to read or change
// records, never while calling a window procedure, the display backend's
// menu/tray calls or another process; after any call into a window procedure
// look the window up again, since the procedure may have destroyed it.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "win32/user_structs.h"

namespace win32::detail {

struct WindowClass {
  ATOM atom = 0;
  std::wstring name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int class_extra = 0;
  int window_extra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON small_icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::wstring menu_name;
  int window_count = 0;
};

struct Window {
  HWND handle = nullptr;
  DWORD thread_id = 0;
  std::shared_ptr<WindowClass> window_class;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  HINSTANCE instance = nullptr;
  LONG_PTR id = 0;  // Menu handle of a top-level window, control id of a child.
  LONG_PTR user_data = 0;
  std::vector<BYTE> extra;
  HWND parent = nullptr;  // Null for top-level and message-only windows.
  HWND owner = nullptr;
  bool message_only = false;
  bool is_desktop = false;
  std::vector<HWND> children;  // Z-order, topmost first.
  RECT rect{};                 // In the parent's client coordinates (screen for top-level).
  RECT normal_rect{};          // Where SW_RESTORE puts it back.
  bool restore_to_maximized = false;
  std::wstring text;
  std::map<std::wstring, HANDLE> props;
  HICON big_icon = nullptr;
  HICON small_icon = nullptr;
  bool invalid = false;
  bool erase_pending = false;
  RECT update{};  // Client coordinates.
  bool destroying = false;
  bool announced = false;  // The display backend accepted it.
};

class WindowTable {
 public:
  std::recursive_mutex mutex;
  std::unordered_map<HWND, std::unique_ptr<Window>> windows;
  std::vector<HWND> top_levels;  // Z-order, topmost first.
  std::map<std::wstring, std::shared_ptr<WindowClass>> classes;  // By folded name.
  ATOM next_atom = 0xC000;
  std::uintptr_t next_handle = 0x10010;
  HWND desktop = nullptr;
  HWND active = nullptr;
  HWND focus = nullptr;
  HWND capture = nullptr;
  int default_position_index = 0;
};

WindowTable& Windows();
using WindowLock = std::unique_lock<std::recursive_mutex>;
inline WindowLock LockWindows() { return WindowLock(Windows().mutex); }

// Under the lock: the window, or null (with ERROR_INVALID_WINDOW_HANDLE set)
// for a handle that names no live window. The desktop counts as a window.
Window* FindWindowRecord(HWND hwnd);
Window* FindWindowQuiet(HWND hwnd);
// Under the lock: the desktop window, made on first use.
Window& Desktop();

// Under the lock: the window's top-left corner in screen coordinates.
POINT ScreenOrigin(const Window& window);
RECT ScreenRect(const Window& window);
bool IsIconicRecord(const Window& window);
bool IsZoomedRecord(const Window& window);
// Width and height of the client area (0 x 0 while minimised).
SIZE ClientSize(const Window& window);
bool IsVisibleRecord(const Window& window);  // Window and every ancestor.

// Under the lock: the window and its descendants, parents first.
void CollectTree(HWND root, std::vector<HWND>& out);
// Under the lock: the top-level ancestor (the window itself when top-level).
HWND RootOf(HWND hwnd);
std::vector<HWND>& SiblingList(const Window& window);

// Calls the window procedure without holding the lock; 0 for a dead window.
LRESULT CallProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace win32::detail
