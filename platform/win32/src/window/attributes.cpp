// Window data: the GetWindowLongPtrW slots, text and properties; IsWindow.
#include <windows.h>

#include <cstring>

#include "../ipc/ipc.h"
#include "core/text.h"
#include "window/window_ops.h"

namespace win32::detail {
namespace {

// Extra bytes hold whole LONG_PTR values, so an index fits only if the slot ends inside the
// buffer. With 16 extra bytes and an 8-byte LONG_PTR, index 8 passes (8 + 8 = 16) and index 9 is
// refused. Negative indexes fail first, before the cast could turn them into huge offsets.
bool ExtraSlot(const Window& window, int index) {
  return index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG_PTR) <= window.extra.size();
}

// Styles go through WM_STYLECHANGING / WM_STYLECHANGED, which may amend them.
LONG_PTR ChangeStyle(HWND hwnd, int index, DWORD old_style, DWORD new_style) {
  STYLESTRUCT change{old_style, new_style};
  // Sent with no lock held. The handler gets a pointer to change and may rewrite styleNew, which
  // is the value stored below.
  SendMessageW(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  DWORD style = 0;
  DWORD ex_style = 0;
  {
    // The handler may have destroyed the window, so the handle is looked up afresh rather than
    // carried over from the caller.
    auto lock = LockWindows();
    Window* window = FindWindowQuiet(hwnd);
    if (window == nullptr) return 0;
    (index == GWL_STYLE ? window->style : window->ex_style) = change.styleNew;
    // Both styles are copied while locked, because the display call takes the pair although only
    // one of them changed.
    style = window->style;
    ex_style = window->ex_style;
  }
  Display().WindowStyleChanged(hwnd, style, ex_style);
  SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  return static_cast<LONG_PTR>(old_style);
}

// Gives two answers: the return value says whether the window exists, and local whether messages
// may go straight to it. The desktop is never local, whichever thread asks. On failure local is
// left untouched.
bool OnCallingThread(HWND hwnd, bool& local) {
  auto lock = LockWindows();
  const Window* window = FindWindowRecord(hwnd);
  if (window == nullptr) return false;
  local = window->thread_id == GetCurrentThreadId() && !window->is_desktop;
  return true;
}

}  // namespace
}  // namespace win32::detail

using namespace win32::detail;

BOOL IsWindow(HWND hWnd) {
  if (hWnd == nullptr) return FALSE;
  // The process's own table is asked first; only a handle that is unknown here and marked as
  // remote costs a call to another process.
  if (IsLiveWindow(hWnd)) return TRUE;
  if (win32::ipc::IsRemoteWindow(hWnd)) return win32::ipc::RemoteIsWindow(hWnd);
  return FALSE;
}

// The negative GWL and GWLP constants name fields of the record, and other indexes are byte
// offsets into the extra bytes. Zero can be a stored value as well as a failure.
LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex) {
  auto lock = LockWindows();
  const Window* window = FindWindowRecord(hWnd);
  if (window == nullptr) return 0;
  switch (nIndex) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(window->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->instance);
    // A child reports its parent; a window without one reports its owner, which may be null.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(window->parent != nullptr ? window->parent : window->owner);
    case GWLP_ID: return window->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->ex_style);
    case GWLP_USERDATA: return window->user_data;
    default: break;
  }
  if (!ExtraSlot(*window, nIndex)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR value = 0;
  // Copied bytewise because the offset need not be aligned for a LONG_PTR.
  std::memcpy(&value, window->extra.data() + nIndex, sizeof(value));
  return value;
}

// Plain fields are swapped under the lock and return at once. The two styles only have their old
// value read here; they leave the locked block first, since ChangeStyle sends messages.
LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  DWORD old_style = 0;
  {
    auto lock = LockWindows();
    Window* window = FindWindowRecord(hWnd);
    if (window == nullptr) return 0;
    if (window->is_desktop) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    const auto swap = [](auto& field, auto value) {
      const auto old = field;
      field = value;
      return old;
    };
    switch (nIndex) {
      case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(swap(window->proc, reinterpret_cast<WNDPROC>(dwNewLong)));
      case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(swap(window->instance, reinterpret_cast<HINSTANCE>(dwNewLong)));
      case GWLP_HWNDPARENT:
        // With a parent present this slot is read-only: the parent is returned and nothing
        // changes. Only a window without a parent gets a new owner.
        if (window->parent != nullptr) return reinterpret_cast<LONG_PTR>(window->parent);
        return reinterpret_cast<LONG_PTR>(swap(window->owner, reinterpret_cast<HWND>(dwNewLong)));
      case GWLP_ID: return swap(window->id, dwNewLong);
      case GWLP_USERDATA: return swap(window->user_data, dwNewLong);
      case GWL_STYLE: old_style = window->style; break;
      case GWL_EXSTYLE: old_style = window->ex_style; break;
      default: {
        if (!ExtraSlot(*window, nIndex)) {
          SetLastError(ERROR_INVALID_INDEX);
          return 0;
        }
        LONG_PTR old = 0;
        std::memcpy(&old, window->extra.data() + nIndex, sizeof(old));
        std::memcpy(window->extra.data() + nIndex, &dwNewLong, sizeof(dwNewLong));
        return old;
      }
    }
  }
  // Only GWL_STYLE and GWL_EXSTYLE get this far; the other cases have returned inside the switch.
  return ChangeStyle(hWnd, nIndex, old_style, static_cast<DWORD>(dwNewLong));
}

LONG GetWindowLongW(HWND hWnd, int nIndex) { return static_cast<LONG>(GetWindowLongPtrW(hWnd, nIndex)); }
// The value is sign-extended on its way to LONG_PTR. A style of 0x80000000 becomes
// 0xFFFFFFFF80000000 on a 64-bit build, and the DWORD cast before ChangeStyle brings back the same
// 32 bits.
LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
  return static_cast<LONG>(SetWindowLongPtrW(hWnd, nIndex, dwNewLong));
}

// The lock covers only the existence check. The text itself is stored by whoever handles
// WM_SETTEXT, normally DefWindowProcW, so a window procedure can intercept it.
BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
  {
    auto lock = LockWindows();
    if (FindWindowRecord(hWnd) == nullptr) return FALSE;
  }
  return SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) != 0 ? TRUE : FALSE;
}

int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
  if (lpString == nullptr || nMaxCount <= 0) return 0;
  // Emptied first, so that the caller has a terminated string even when the window is not found.
  lpString[0] = L'\0';
  bool local = false;
  if (!OnCallingThread(hWnd, local)) return 0;
  if (local) return static_cast<int>(SendMessageW(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                                  reinterpret_cast<LPARAM>(lpString)));
  // Another thread's window: its stored text, without calling its procedure.
  auto lock = LockWindows();
  // The lock was released after OnCallingThread, so the window may be gone by now and is looked up
  // again.
  const Window* window = FindWindowQuiet(hWnd);
  return window == nullptr ? 0 : CopyToBuffer(window->text, lpString, nMaxCount);
}

// Follows the same split as GetWindowTextW: a message for the calling thread's own window, the
// stored text for others. The count is in wide characters, without a terminator.
int GetWindowTextLengthW(HWND hWnd) {
  bool local = false;
  if (!OnCallingThread(hWnd, local)) return 0;
  if (local) return static_cast<int>(SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0));
  auto lock = LockWindows();
  const Window* window = FindWindowQuiet(hWnd);
  return window == nullptr ? 0 : static_cast<int>(window->text.size());
}

BOOL SetPropW(HWND hWnd, LPCWSTR lpString, HANDLE hData) {
  auto lock = LockWindows();
  Window* window = FindWindowRecord(hWnd);
  if (window == nullptr) return FALSE;
  if (lpString == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // An existing property of the same key is overwritten; the old handle is not returned or closed.
  window->props[NameKey(lpString)] = hData;
  return TRUE;
}

HANDLE GetPropW(HWND hWnd, LPCWSTR lpString) {
  auto lock = LockWindows();
  const Window* window = FindWindowRecord(hWnd);
  if (window == nullptr || lpString == nullptr) return nullptr;
  auto it = window->props.find(NameKey(lpString));
  // A property stored with a null handle looks the same as a missing one.
  return it == window->props.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND hWnd, LPCWSTR lpString) {
  auto lock = LockWindows();
  Window* window = FindWindowRecord(hWnd);
  if (window == nullptr || lpString == nullptr) return nullptr;
  auto it = window->props.find(NameKey(lpString));
  if (it == window->props.end()) return nullptr;
  // Read before the erase, which invalidates the iterator. The handle goes back to the caller, and
  // nothing here closes it.
  HANDLE data = it->second;
  window->props.erase(it);
  return data;
}
