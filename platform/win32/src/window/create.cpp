// CreateWindowExW: the record first, then the creation messages in the order
// Windows sends them, any of which may refuse or destroy the window.
#include <windows.h>

#include <algorithm>

#include "../ipc/ipc.h"
#include "display/display_thread.h"
#include "display/screen.h"
#include "window/window_ops.h"

namespace win32::detail {
namespace {

// Where a top-level window with CW_USEDEFAULT goes: cascading down the work
// area, three quarters of its size.
RECT DefaultTopLevelRect(int x, int y, int width, int height) {
  auto& table = Windows();
  const RECT work = PrimaryMonitor().work;
  // Eight offsets in turn, from 0 to 182 pixels (26 * 7); the ninth window starts again at 0.
  const int step = 26 * (table.default_position_index % 8);
  // x alone decides: when it is CW_USEDEFAULT, the given y is ignored. Explicit positions do not
  // advance the cascade.
  if (x == CW_USEDEFAULT) {
    ++table.default_position_index;
    x = work.left + step;
    y = work.top + step;
  }
  // Width decides for both dimensions. A work area of 1920 by 1040 gives a window of 1440 by 780.
  if (width == CW_USEDEFAULT) {
    width = (work.right - work.left) * 3 / 4;
    height = (work.bottom - work.top) * 3 / 4;
  }
  return RECT{x, y, x + width, y + height};
}

// Children have no cascade: each CW_USEDEFAULT becomes 0 on its own. With x = 10 and a default
// width, left and right are both 10, an empty rectangle.
RECT ChildRect(int x, int y, int width, int height) {
  const auto value = [](int v) { return v == CW_USEDEFAULT ? 0 : v; };
  return RECT{value(x), value(y), value(x) + value(width), value(y) + value(height)};
}

// At most one of parent and owner is set. Both stay null for an unowned top-level window and for a
// message-only one, which the flag tells apart. When ok is false, creation stops.
struct Placement {
  HWND parent = nullptr;
  HWND owner = nullptr;
  bool message_only = false;
  bool ok = true;
};

// Under the lock: where the new window hangs in the tree.
Placement PlaceWindow(DWORD style, HWND parent) {
  Placement placement;
  // HWND_MESSAGE is a marker rather than a window, so it must be caught before the lookup.
  if (parent == HWND_MESSAGE) {
    placement.message_only = true;
    return placement;
  }
  if ((style & WS_CHILD) != 0 && parent == nullptr) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    placement.ok = false;
    return placement;
  }
  if (parent == nullptr) return placement;
  const Window* given = FindWindowRecord(parent);
  if (given == nullptr) {
    placement.ok = false;
    return placement;
  }
  // Naming the desktop as parent is the same as naming none, and the window becomes top-level even
  // with WS_CHILD.
  if (given->is_desktop) return placement;
  if ((style & WS_CHILD) != 0) {
    placement.parent = parent;
  } else {
    // Owners are top-level: if a button inside a dialog is passed, its root becomes the owner.
    placement.owner = RootOf(parent);
  }
  return placement;
}

// Takes a snapshot under the lock, so that the backend can be called without it. A null hwnd in
// the result means the window has gone, which Announce checks.
win32::WindowDescription Describe(HWND hwnd) {
  win32::WindowDescription description;
  auto lock = LockWindows();
  const Window* window = FindWindowQuiet(hwnd);
  if (window == nullptr) return description;
  description.hwnd = hwnd;
  description.parent = window->parent;
  description.owner = window->owner;
  description.class_name = window->window_class->name;
  // No title yet: WM_NCCREATE stores it, and the backend hears of it then.
  description.rect = ScreenRect(*window);
  description.style = window->style;
  description.ex_style = window->ex_style;
  return description;
}

// Asks the backend for the window's native twin before any message reaches
// the window. A refused window goes without a message, as one that never was.
bool Announce(HWND hwnd) {
  const win32::WindowDescription description = Describe(hwnd);
  const bool accepted = description.hwnd != nullptr && win32::Display().WindowCreated(description);
  auto lock = LockWindows();
  // The backend was called unlocked, so the record is looked up again before it is freed or
  // marked.
  Window* window = FindWindowQuiet(hwnd);
  if (window == nullptr) return false;
  if (!accepted) {
    FreeWindowRecord(hwnd);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  window->announced = true;
  ClaimDisplayThread(window->thread_id);
  return true;
}

}  // namespace
}  // namespace win32::detail

using namespace win32::detail;

HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  HWND hwnd = nullptr;
  bool top_level = false;
  RECT rect{};
  {
    // One lock spans the class lookup, the placement and the insertion, so the class cannot be
    // unregistered nor the parent vanish in between.
    auto lock = LockWindows();
    auto& table = Windows();
    auto window_class = FindClassRecord(lpClassName);
    if (!window_class) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    const Placement placement = PlaceWindow(dwStyle, hWndParent);
    if (!placement.ok) return nullptr;
    top_level = placement.parent == nullptr && !placement.message_only;
    rect = top_level ? DefaultTopLevelRect(X, Y, nWidth, nHeight) : ChildRect(X, Y, nWidth, nHeight);

    auto window = std::make_unique<Window>();
    window->handle = reinterpret_cast<HWND>(table.next_handle);
    table.next_handle += 4;
    window->thread_id = GetCurrentThreadId();
    window->window_class = window_class;
    // Copied from the class, so that SetWindowLongPtrW can replace it for this window alone.
    window->proc = window_class->proc;
    // The window starts hidden and in its normal state. The three bits are read again from dwStyle
    // at the end, where ShowWindow applies them.
    window->style = dwStyle & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    // Overlapped windows always have a caption and clip their siblings.
    if ((dwStyle & (WS_CHILD | WS_POPUP)) == 0) window->style |= WS_CAPTION | WS_CLIPSIBLINGS;
    window->ex_style = dwExStyle;
    window->instance = hInstance;
    window->id = reinterpret_cast<LONG_PTR>(hMenu);
    window->extra.assign(static_cast<std::size_t>(window_class->window_extra), 0);
    window->parent = placement.parent;
    window->owner = placement.owner;
    window->message_only = placement.message_only;
    window->rect = rect;
    window->normal_rect = rect;
    hwnd = window->handle;
    if (placement.parent != nullptr) {
      FindWindowQuiet(placement.parent)->children.push_back(hwnd);
    } else if (top_level) {
      // New windows go to the front of the top-level list, whereas children are appended to their
      // parent's. Message-only windows enter neither.
      table.top_levels.insert(table.top_levels.begin(), hwnd);
    }
    // Keeps UnregisterClassW from removing the class while this window exists.
    ++window_class->window_count;
    table.windows.emplace(hwnd, std::move(window));
  }

  // The structure lists height before width and y before x, hence the reversed order. The style is
  // the caller's own, with the bits that were held back from the record.
  CREATESTRUCTW cs{lpParam,        hInstance, hMenu, hWndParent, static_cast<int>(rect.bottom - rect.top),
                   static_cast<int>(rect.right - rect.left), static_cast<int>(rect.top), static_cast<int>(rect.left),
                   static_cast<LONG>(dwStyle), lpWindowName, lpClassName, dwExStyle};

  if (!Announce(hwnd)) return nullptr;

  if (top_level) {
    const MINMAXINFO limits = QueryMinMaxInfo(hwnd);
    // std::clamp needs its lower bound not to exceed the upper. If a program answers with a
    // minimum of 200 and a maximum of 100, the upper bound is raised to 200 and the width becomes
    // 200.
    cs.cx = std::clamp<int>(cs.cx, limits.ptMinTrackSize.x, std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
    cs.cy = std::clamp<int>(cs.cy, limits.ptMinTrackSize.y, std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
    bool limited = false;
    {
      auto lock = LockWindows();
      if (Window* window = FindWindowQuiet(hwnd)) {
        window->rect.right = window->rect.left + cs.cx;
        window->rect.bottom = window->rect.top + cs.cy;
        window->normal_rect = window->rect;
        // The backend already knows the first rectangle from Announce, so it is told again only if
        // the limits changed it.
        limited = !EqualRect(&rect, &window->rect);
        rect = window->rect;
      }
    }
    if (limited) MirrorGeometry(hwnd);
  }

  if (!IsLiveWindow(hwnd)) return nullptr;
  if (SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == FALSE) {
    // The handler may have destroyed the window itself. Otherwise it gets WM_NCDESTROY while its
    // record still exists, and only then is the record freed.
    if (IsLiveWindow(hwnd)) {
      SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
      auto lock = LockWindows();
      FreeWindowRecord(hwnd);
    }
    return nullptr;
  }
  if (!IsLiveWindow(hwnd)) return nullptr;

  RECT client = rect;
  // Works on a copy, so the handler's answer leaves rect as it was.
  SendMessageW(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  if (!IsLiveWindow(hwnd)) return nullptr;

  // Only -1 refuses creation here, unlike WM_NCCREATE, where 0 does. DestroyWindow then takes the
  // window down in the usual way.
  if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }

  HWND parent = nullptr;
  bool notify_parent = false;
  {
    auto lock = LockWindows();
    const Window* window = FindWindowQuiet(hwnd);
    if (window == nullptr) return nullptr;
    // Read afresh, since the WM_CREATE handler may have moved the window or given it another
    // parent.
    rect = window->rect;
    parent = window->parent;
    notify_parent = parent != nullptr && (dwExStyle & WS_EX_NOPARENTNOTIFY) == 0;
  }

  SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect.right - rect.left, rect.bottom - rect.top));
  SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
  if (notify_parent) {
    // The low word names the event and the high word carries the low 16 bits of the child's
    // identifier.
    SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, reinterpret_cast<ULONG_PTR>(hMenu)),
                 reinterpret_cast<LPARAM>(hwnd));
  }
  if (!IsLiveWindow(hwnd)) return nullptr;

  if ((dwStyle & WS_VISIBLE) != 0) {
    int show = SW_SHOW;
    if ((dwStyle & WS_MAXIMIZE) != 0) show = SW_SHOWMAXIMIZED;
    // Tested last, so minimized wins when both state bits are set.
    if ((dwStyle & WS_MINIMIZE) != 0) show = SW_SHOWMINIMIZED;
    ShowWindow(hwnd, show);
  }
  if (top_level) win32::ipc::EnsurePublishing();
  // Showing the window runs its procedure once more, so a handle is returned only if the window
  // survived.
  return IsLiveWindow(hwnd) ? hwnd : nullptr;
}
