// Window classes: one process-wide table keyed by name (compared without
// case, as atoms are) or by atom.
#include <windows.h>

#include "core/text.h"
#include "window/window_ops.h"

namespace win32::detail {

// The 32-bit build the program was written for fills cbSize with 48.
constexpr UINT kLegacyWndClassExSize = 48;

// Takes no lock itself, so callers must hold LockWindows across the call and any use of the table
// that depends on it. A missing class gives null without setting an error; callers choose their
// own.
std::shared_ptr<WindowClass> FindClassRecord(LPCWSTR name) {
  if (name == nullptr) return nullptr;
  auto& table = Windows();
  // A value that fits in 16 bits is an atom and must not be read as a string. The table is keyed
  // by name, so atoms need a scan.
  if (IS_INTRESOURCE(name)) {
    const ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    for (auto& [key, window_class] : table.classes) {
      if (window_class->atom == atom) return window_class;
    }
    return nullptr;
  }
  // Must fold exactly as Register does when it builds the key, or registered names would not be
  // found.
  auto it = table.classes.find(FoldCase(name));
  return it == table.classes.end() ? nullptr : it->second;
}

namespace {

// Common end of both registration calls. It copies the caller's strings into the record, so the
// caller's structure need not outlive the call.
ATOM Register(const WNDCLASSEXW& wc) {
  // A class needs a real, non-empty name; an atom is refused. Negative extra sizes are stopped
  // here because CreateWindowExW later casts the window size to an unsigned count.
  if (wc.lpszClassName == nullptr || IS_INTRESOURCE(wc.lpszClassName) || wc.lpszClassName[0] == L'\0' ||
      wc.cbClsExtra < 0 || wc.cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Held from the duplicate check to the insertion, so two threads cannot both register the same
  // name.
  auto lock = LockWindows();
  auto& table = Windows();
  const std::wstring key = FoldCase(wc.lpszClassName);
  if (table.classes.count(key) != 0) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto window_class = std::make_shared<WindowClass>();
  window_class->atom = table.next_atom++;
  // The record keeps the caller's spelling for GetClassNameW, while the table key is the folded
  // form. "MyClass" and "MYCLASS" therefore collide, but the first spelling is reported.
  window_class->name = wc.lpszClassName;
  window_class->style = wc.style;
  window_class->proc = wc.lpfnWndProc;
  window_class->class_extra = wc.cbClsExtra;
  window_class->window_extra = wc.cbWndExtra;
  window_class->instance = wc.hInstance;
  window_class->icon = wc.hIcon;
  window_class->small_icon = wc.hIconSm;
  window_class->cursor = wc.hCursor;
  window_class->background = wc.hbrBackground;
  // An integer resource is not a pointer to text, so only a real string may be copied.
  if (wc.lpszMenuName != nullptr && !IS_INTRESOURCE(wc.lpszMenuName)) window_class->menu_name = wc.lpszMenuName;
  table.classes.emplace(key, window_class);
  return window_class->atom;
}

}  // namespace
}  // namespace win32::detail

using namespace win32::detail;

ATOM RegisterClassExW(const WNDCLASSEXW* lpwcx) {
  // On a 64-bit build sizeof(WNDCLASSEXW) is 80, so both 80 and 48 are accepted. The size is only
  // checked: Register reads the fields through the current layout either way.
  if (lpwcx == nullptr || (lpwcx->cbSize != sizeof(WNDCLASSEXW) && lpwcx->cbSize != kLegacyWndClassExSize)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Register(*lpwcx);
}

ATOM RegisterClassW(const WNDCLASSW* lpWndClass) {
  if (lpWndClass == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Zeroed first, so hIconSm, which the older structure lacks, stays null.
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = lpWndClass->style;
  wc.lpfnWndProc = lpWndClass->lpfnWndProc;
  wc.cbClsExtra = lpWndClass->cbClsExtra;
  wc.cbWndExtra = lpWndClass->cbWndExtra;
  wc.hInstance = lpWndClass->hInstance;
  wc.hIcon = lpWndClass->hIcon;
  wc.hCursor = lpWndClass->hCursor;
  wc.hbrBackground = lpWndClass->hbrBackground;
  wc.lpszMenuName = lpWndClass->lpszMenuName;
  wc.lpszClassName = lpWndClass->lpszClassName;
  return Register(wc);
}

// The instance argument is ignored, since the one table serves the whole process.
BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE) {
  auto lock = LockWindows();
  auto window_class = FindClassRecord(lpClassName);
  if (!window_class) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // CreateWindowExW raises this count for each window it records, so a class in use stays
  // registered.
  if (window_class->window_count > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  // Erased by the recorded name, because lpClassName may be an atom. The local shared pointer
  // keeps the record alive until the function returns.
  Windows().classes.erase(FoldCase(window_class->name));
  return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR lpszClass, LPWNDCLASSEXW lpwcx) {
  if (lpwcx == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto lock = LockWindows();
  auto window_class = FindClassRecord(lpszClass);
  if (!window_class) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Saved across the wipe below, so the caller gets back the size it passed in.
  const UINT size = lpwcx->cbSize;
  *lpwcx = WNDCLASSEXW{};
  lpwcx->cbSize = size;
  lpwcx->style = window_class->style;
  lpwcx->lpfnWndProc = window_class->proc;
  lpwcx->cbClsExtra = window_class->class_extra;
  lpwcx->cbWndExtra = window_class->window_extra;
  lpwcx->hInstance = window_class->instance;
  lpwcx->hIcon = window_class->icon;
  lpwcx->hCursor = window_class->cursor;
  lpwcx->hbrBackground = window_class->background;
  // Both string pointers lead into the class record and stay owned by it. The caller must not free
  // them or use them after the class is gone.
  lpwcx->lpszMenuName = window_class->menu_name.empty() ? nullptr : window_class->menu_name.c_str();
  lpwcx->lpszClassName = window_class->name.c_str();
  lpwcx->hIconSm = window_class->small_icon;
  // The atom doubles as the success result.
  return window_class->atom;
}

int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
  auto lock = LockWindows();
  const Window* window = FindWindowRecord(hWnd);
  if (window == nullptr) return 0;
  if (lpClassName == nullptr || nMaxCount <= 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The desktop is tested first and gets a fixed name, because its record need not have a class to
  // dereference.
  const std::wstring name = window->is_desktop ? L"#32769" : window->window_class->name;
  return CopyToBuffer(name, lpClassName, nMaxCount);
}

// Reads the class record shared by its windows, not the window itself. A window without a class
// yields 0.
ULONG_PTR GetClassLongPtrW(HWND hWnd, int nIndex) {
  auto lock = LockWindows();
  const Window* window = FindWindowRecord(hWnd);
  if (window == nullptr || !window->window_class) return 0;
  const WindowClass& wc = *window->window_class;
  switch (nIndex) {
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(wc.background);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(wc.cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(wc.icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(wc.small_icon);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(wc.instance);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(wc.proc);
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(wc.window_extra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(wc.class_extra);
    case GCL_STYLE: return wc.style;
    case GCW_ATOM: return wc.atom;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

// The window only leads to its class: a change is seen by all windows that share the record.
// Window procedures are the exception, as each window copied its own at creation, so a new
// GCLP_WNDPROC affects only windows created later.
ULONG_PTR SetClassLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  auto lock = LockWindows();
  const Window* window = FindWindowRecord(hWnd);
  if (window == nullptr || !window->window_class) return 0;
  WindowClass& wc = *window->window_class;
  const auto swap = [&](auto& field, auto value) {
    const auto old = reinterpret_cast<ULONG_PTR>(field);
    field = value;
    return old;
  };
  switch (nIndex) {
    case GCLP_HBRBACKGROUND: return swap(wc.background, reinterpret_cast<HBRUSH>(dwNewLong));
    case GCLP_HCURSOR: return swap(wc.cursor, reinterpret_cast<HCURSOR>(dwNewLong));
    case GCLP_HICON: return swap(wc.icon, reinterpret_cast<HICON>(dwNewLong));
    case GCLP_HICONSM: return swap(wc.small_icon, reinterpret_cast<HICON>(dwNewLong));
    case GCLP_WNDPROC: return swap(wc.proc, reinterpret_cast<WNDPROC>(dwNewLong));
    // Handled apart from swap, whose reinterpret_cast turns pointers into integers but cannot
    // convert one integer type to another.
    case GCL_STYLE: {
      const ULONG_PTR old = wc.style;
      wc.style = static_cast<UINT>(dwNewLong);
      return old;
    }
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}
