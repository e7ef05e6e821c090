// The window tree: parents, owners, siblings, enumeration and search.
#include <windows.h>

#include <algorithm>

#include "../ipc/ipc.h"
#include "core/text.h"
#include "window/window_ops.h"

namespace win32::detail {
namespace {

// Starts at hwnd itself, so a window counts as its own ancestor. A null or unknown handle ends the
// climb, because FindWindowQuiet answers null for both. Call it with the lock held.
bool IsAncestorOrSelf(HWND ancestor, HWND hwnd) {
  for (const Window* w = FindWindowQuiet(hwnd); w != nullptr; w = FindWindowQuiet(w->parent)) {
    if (w->handle == ancestor) return true;
  }
  return false;
}

// Top-level windows store a null parent and are listed in the table, not in the desktop's record.
// The reference points into live data, so use it only while the lock is held.
const std::vector<HWND>& ChildList(const Window& window) {
  return window.is_desktop ? Windows().top_levels : window.children;
}

// Dereferences window_class, which Desktop() leaves null, so pass only windows that have a class.
// A null class_name matches any class; an atom arrives as a small number in the pointer itself and
// is compared as a number, never read as text.
bool ClassMatches(const Window& window, LPCWSTR class_name) {
  if (class_name == nullptr) return true;
  if (IS_INTRESOURCE(class_name)) {
    return window.window_class->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(class_name));
  }
  return EqualsNoCase(window.window_class->name, class_name);
}

// Runs with the lock released, over a list the caller copied. An empty list answers TRUE.
BOOL Enumerate(const std::vector<HWND>& handles, WNDENUMPROC proc, LPARAM lparam) {
  for (HWND hwnd : handles) {
    // An earlier callback may have destroyed this window, so each handle is checked again just
    // before its turn.
    if (!IsLiveWindow(hwnd)) continue;
    if (!proc(hwnd, lparam)) return FALSE;
  }
  return TRUE;
}

}  // namespace
}  // namespace win32::detail

using namespace win32::detail;

HWND GetDesktopWindow() {
  auto lock = LockWindows();
  return Desktop().handle;
}

HWND GetParent(HWND hWnd) {
  auto lock = LockWindows();
  const Window* window = FindWindowRecord(hWnd);
  if (window == nullptr) return nullptr;
  // A parent wins over an owner. With no parent, only a WS_POPUP window reports its owner; an
  // owned overlapped window answers null.
  if (window->parent != nullptr) return window->parent;
  return (window->style & WS_POPUP) != 0 ? window->owner : nullptr;
}

// Relinks the window under the lock, then repaints and mirrors it after release, since those calls
// take the lock themselves and may run window procedures. The stored rect is not converted: a left
// of 10 now counts from the new parent's origin.
HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
  HWND previous = nullptr;
  bool visible = false;
  {
    auto lock = LockWindows();
    Window* window = FindWindowRecord(hWndChild);
    if (window == nullptr) return nullptr;
    if (window->is_desktop) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    // Top-level windows are recorded with a null parent, so the desktop's handle is turned into
    // null before it can be stored.
    if (hWndNewParent == Desktop().handle) hWndNewParent = nullptr;
    Window* parent = nullptr;
    if (hWndNewParent != nullptr) {
      parent = FindWindowRecord(hWndNewParent);
      if (parent == nullptr) return nullptr;
      // Keeps the tree free of cycles, which would make every upward walk endless. If A holds B,
      // SetParent(A, B) climbs from B to A and is refused; so is SetParent(A, A).
      if (IsAncestorOrSelf(hWndChild, hWndNewParent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
    }
    previous = window->parent != nullptr ? window->parent : Desktop().handle;
    // Must come before the parent changes, because SiblingList picks the list from the current
    // parent. Message-only windows are treated as being in no list.
    if (!window->message_only) std::erase(SiblingList(*window), hWndChild);
    window->parent = hWndNewParent;
    window->message_only = false;
    auto& siblings = parent != nullptr ? parent->children : Windows().top_levels;
    // The front is the top of the Z-order, so even setting the same parent again raises the window
    // above its siblings.
    siblings.insert(siblings.begin(), hWndChild);
    visible = IsVisibleRecord(*window);
  }
  if (visible) InvalidateWhole(hWndChild, true, true);
  MirrorGeometry(hWndChild);
  return previous;
}

HWND GetWindow(HWND hWnd, UINT uCmd) {
  auto lock = LockWindows();
  const Window* window = FindWindowRecord(hWnd);
  if (window == nullptr) return nullptr;
  if (uCmd == GW_OWNER) return window->owner;
  if (uCmd == GW_CHILD) {
    const auto& children = ChildList(*window);
    return children.empty() ? nullptr : children.front();
  }
  // GW_OWNER, GW_CHILD and GW_ENABLEDPOPUP are numerically above GW_HWNDPREV, so they are handled
  // before the range check that would reject them.
  if (uCmd == GW_ENABLEDPOPUP) return nullptr;
  if (uCmd > GW_HWNDPREV) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Both have a null parent, so SiblingList would hand back the top-level list, where they do not
  // belong.
  if (window->is_desktop || window->message_only) return nullptr;
  const auto& siblings = SiblingList(*window);
  auto it = std::find(siblings.begin(), siblings.end(), hWnd);
  if (it == siblings.end()) return nullptr;
  // With siblings A, B, C and hWnd B, next is C, previous is A, first is A and last is C. Stepping
  // past either end gives null.
  switch (uCmd) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return it + 1 == siblings.end() ? nullptr : *(it + 1);
    default: return it == siblings.begin() ? nullptr : *(it - 1);
  }
}

HWND GetTopWindow(HWND hWnd) { return GetWindow(hWnd == nullptr ? GetDesktopWindow() : hWnd, GW_CHILD); }

HWND GetAncestor(HWND hwnd, UINT gaFlags) {
  auto lock = LockWindows();
  const Window* window = FindWindowRecord(hwnd);
  if (window == nullptr || window->is_desktop) return nullptr;
  switch (gaFlags) {
    case GA_PARENT:
      if (window->message_only) return nullptr;
      return window->parent != nullptr ? window->parent : Desktop().handle;
    case GA_ROOT: return RootOf(hwnd);
    // Alternates between climbing to the root and hopping to that root's owner. For a button in
    // dialog D owned by M, the root is first D, then M, and M has no owner, so M is the answer.
    case GA_ROOTOWNER: {
      HWND root = RootOf(hwnd);
      for (const Window* w = FindWindowQuiet(root); w != nullptr && w->owner != nullptr; w = FindWindowQuiet(root)) {
        root = RootOf(w->owner);
      }
      return root;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

BOOL IsChild(HWND hWndParent, HWND hWnd) {
  auto lock = LockWindows();
  const Window* window = FindWindowQuiet(hWnd);
  if (window == nullptr || hWndParent == nullptr) return FALSE;
  // Starts at the parent, so a window is not its own child.
  for (const Window* w = FindWindowQuiet(window->parent); w != nullptr; w = FindWindowQuiet(w->parent)) {
    if (w->handle == hWndParent) return TRUE;
  }
  return FALSE;
}

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (lpEnumFunc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The callback runs without the lock and may create or destroy windows, so it walks a copy.
  // Windows created meanwhile are not visited.
  std::vector<HWND> snapshot;
  {
    auto lock = LockWindows();
    snapshot = Windows().top_levels;
  }
  return Enumerate(snapshot, lpEnumFunc, lParam);
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (lpEnumFunc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<HWND> snapshot;
  {
    auto lock = LockWindows();
    if (hWndParent == nullptr || hWndParent == Desktop().handle) {
      snapshot = Windows().top_levels;
    } else {
      const Window* parent = FindWindowRecord(hWndParent);
      if (parent == nullptr) return FALSE;
      // Lists all descendants but not hWndParent itself. If it holds A and B, and A holds A1, the
      // order is A, A1, B.
      for (HWND child : parent->children) CollectTree(child, snapshot);
    }
  }
  return Enumerate(snapshot, lpEnumFunc, lParam);
}

HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
  {
    auto lock = LockWindows();
    // The list runs topmost first, so the highest matching window wins.
    for (HWND hwnd : Windows().top_levels) {
      const Window* window = FindWindowQuiet(hwnd);
      if (window == nullptr || window->destroying || !ClassMatches(*window, lpClassName)) continue;
      if (lpWindowName != nullptr && !EqualsNoCase(window->text, lpWindowName)) continue;
      return hwnd;
    }
  }
  // An atom comes from this process's own class table and would mean nothing to another process,
  // so only a class given by name is searched for remotely. The lock is already released here.
  if (lpClassName == nullptr || IS_INTRESOURCE(lpClassName)) return nullptr;
  // Nothing here: another process of the user may have it.
  const std::wstring title = WideOrEmpty(lpWindowName);
  return win32::ipc::FindRemoteWindow(lpClassName, lpWindowName == nullptr ? nullptr : &title);
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  auto lock = LockWindows();
  const Window* window = FindWindowRecord(hWnd);
  if (window == nullptr) return 0;
  // The table holds only this process's windows, so the id is always our own. For an unknown
  // handle the caller's variable is left untouched.
  if (lpdwProcessId != nullptr) *lpdwProcessId = GetCurrentProcessId();
  return window->is_desktop ? 0 : window->thread_id;
}
