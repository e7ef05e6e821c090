/*
 * Ties a C++ object to a native window and routes the window's messages to it. Create registers a
 * class and makes a window, while Subclass takes over an existing one; both leave the object's
 * pointer in GWLP_USERDATA, where WndProc finds it for each message. HandleMessage is the
 * fallback, going to the earlier window procedure if one was saved and to the system's default
 * otherwise. The tie ends at WM_NCDESTROY, after which OnFinalMessage is the last call made on the
 * object.
 */
#include "uikit/window_wnd.h"

#include <algorithm>

#include "debug_log.h"
#include "uikit/paint_manager.h"

namespace DuiLib {

LPCTSTR CWindowWnd::GetSuperClassName() const { return nullptr; }

UINT CWindowWnd::GetClassStyle() const { return 0; }

// Runs for each Create, so an already registered class counts as success: a second window of the
// same class reuses the first registration. The error code is read straight after the call, before
// another API call can change it.
bool CWindowWnd::RegisterWindowClass() {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.style = GetClassStyle();
  wc.lpfnWndProc = &CWindowWnd::WndProc;
  wc.hInstance = CPaintManagerUI::GetInstance();
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = GetWindowClassName();
  const ATOM atom = ::RegisterClassExW(&wc);
  return atom != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Registers a copy of an existing class under this window's own name with WndProc in front. The
// system-wide classes are searched first, then those of this module. The other fields are kept,
// because the copied procedure may rely on them, such as the extra window bytes.
bool CWindowWnd::RegisterSuperclass() {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  if (!::GetClassInfoExW(nullptr, GetSuperClassName(), &wc) &&
      !::GetClassInfoExW(CPaintManagerUI::GetInstance(), GetSuperClassName(), &wc)) {
    detail::DebugLine(L"window class \"%s\" to copy does not exist", GetSuperClassName());
    return false;
  }
  // Saved before the field is overwritten, and on each call, since every object needs the pointer
  // even when the class is already registered.
  old_wnd_proc_ = wc.lpfnWndProc;
  wc.lpfnWndProc = &CWindowWnd::WndProc;
  wc.hInstance = CPaintManagerUI::GetInstance();
  wc.lpszClassName = GetWindowClassName();
  const ATOM atom = ::RegisterClassExW(&wc);
  return atom != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT& rc,
                        HMENU hMenu) {
  // Turns edges into a size: {10, 20, 110, 70} becomes position 10, 20 with width 100 and height
  // 50.
  return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                hMenu);
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x, int y, int cx,
                        int cy, HMENU hMenu) {
  if (GetSuperClassName() != nullptr ? !RegisterSuperclass() : !RegisterWindowClass()) {
    return nullptr;
  }
  // The last argument reaches WndProc with WM_NCCREATE, which sets hwnd_ there. Handlers that run
  // during creation, such as the one for WM_CREATE, can therefore use hwnd_ before this assignment
  // happens.
  hwnd_ = ::CreateWindowExW(dwExStyle, GetWindowClassName(), pstrName, dwStyle, x, y, cx, cy, hwndParent, hMenu,
                            CPaintManagerUI::GetInstance(), this);
  return hwnd_;
}

// Refuses a dead handle, and also an object that already has a window, since it can hold just one
// handle and one earlier procedure. The window's GWLP_USERDATA is overwritten, so its own
// procedure must not depend on that slot.
HWND CWindowWnd::Subclass(HWND hWnd) {
  if (!::IsWindow(hWnd) || hwnd_ != nullptr) {
    return nullptr;
  }
  // The old procedure and the object pointer are stored before WndProc is installed, so the first
  // message that arrives there finds both.
  old_wnd_proc_ = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC));
  ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWindowWnd::WndProc));
  subclassed_ = true;
  hwnd_ = hWnd;
  return hwnd_;
}

// Does nothing for windows made by Create. If the window is already gone, just the fields are
// reset, after which the object can be used with Subclass again.
void CWindowWnd::Unsubclass() {
  if (!subclassed_) {
    return;
  }
  if (::IsWindow(hwnd_)) {
    ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old_wnd_proc_));
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  }
  old_wnd_proc_ = nullptr;
  subclassed_ = false;
  hwnd_ = nullptr;
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
  if (!::IsWindow(hwnd_)) {
    return;
  }
  ::ShowWindow(hwnd_, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
  if (bShow) {
    ::UpdateWindow(hwnd_);
  }
}

// Posts the request, so the window still exists when this returns. nRet travels as the wParam of
// WM_CLOSE.
void CWindowWnd::Close(UINT nRet) {
  if (!::IsWindow(hwnd_)) {
    return;
  }
  ::PostMessageW(hwnd_, WM_CLOSE, static_cast<WPARAM>(nRet), 0);
}

// Centres over the owner, or in the work area when there is no owner or it is minimised, as a
// minimised window's rectangle does not show where it normally sits. The monitor is the owner's if
// there is one.
void CWindowWnd::CenterWindow() {
  if (!::IsWindow(hwnd_)) {
    return;
  }
  RECT rc_window = {};
  ::GetWindowRect(hwnd_, &rc_window);
  const int width = rc_window.right - rc_window.left;
  const int height = rc_window.bottom - rc_window.top;

  HWND owner = ::GetWindow(hwnd_, GW_OWNER);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  RECT area = {};
  if (::GetMonitorInfoW(::MonitorFromWindow(owner != nullptr ? owner : hwnd_, MONITOR_DEFAULTTONEAREST), &monitor)) {
    area = monitor.rcWork;
  } else {
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  }
  RECT center = area;
  if (owner != nullptr && !::IsIconic(owner)) {
    ::GetWindowRect(owner, &center);
  }
  int x = (center.left + center.right) / 2 - width / 2;
  int y = (center.top + center.bottom) / 2 - height / 2;
  // Kept inside the work area; a window larger than it starts at its corner.
  x = std::max(static_cast<int>(area.left), std::min(x, static_cast<int>(area.right) - width));
  y = std::max(static_cast<int>(area.top), std::min(y, static_cast<int>(area.bottom) - height));
  ::SetWindowPos(hwnd_, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Loads the resource once for each size, so that the system can pick the best fitting image
// instead of scaling one for both uses. A failed load sends a null handle, which leaves the window
// without an icon of that size.
void CWindowWnd::SetIcon(UINT nRes) {
  if (!::IsWindow(hwnd_)) {
    return;
  }
  HINSTANCE instance = CPaintManagerUI::GetInstance();
  auto big = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(nRes), IMAGE_ICON,
                                             ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON),
                                             LR_DEFAULTCOLOR));
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  auto small = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(nRes), IMAGE_ICON,
                                               ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                               LR_DEFAULTCOLOR));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(hwnd_, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageW(hwnd_, uMsg, wParam, lParam);
}

// Sets the size of the client area, where -1 keeps that dimension: with a client of 300 by 200,
// (400, -1) asks for 400 by 200. The frame implied by the current styles is then added, because
// SetWindowPos takes the outer size.
void CWindowWnd::ResizeClient(int cx, int cy) {
  RECT rc = {};
  if (!::GetClientRect(hwnd_, &rc)) {
    return;
  }
  if (cx != -1) rc.right = cx;
  if (cy != -1) rc.bottom = cy;
  const DWORD style = static_cast<DWORD>(::GetWindowLongW(hwnd_, GWL_STYLE));
  const DWORD ex_style = static_cast<DWORD>(::GetWindowLongW(hwnd_, GWL_EXSTYLE));
  if (!::AdjustWindowRectEx(&rc, style, FALSE, ex_style)) {
    return;
  }
  ::SetWindowPos(hwnd_, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (old_wnd_proc_ != nullptr) {
    return ::CallWindowProcW(old_wnd_proc_, hwnd_, uMsg, wParam, lParam);
  }
  return ::DefWindowProcW(hwnd_, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND hWnd) {}

// Messages that arrive before WM_NCCREATE find no object and get default handling. A subclassed
// window was created earlier, so its object comes from GWLP_USERDATA alone.
LRESULT CALLBACK CWindowWnd::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  CWindowWnd* self = nullptr;
  if (uMsg == WM_NCCREATE) {
    auto* create = reinterpret_cast<LPCREATESTRUCTW>(lParam);
    self = create != nullptr ? static_cast<CWindowWnd*>(create->lpCreateParams) : nullptr;
    if (self != nullptr) {
      self->hwnd_ = hWnd;
      ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
  } else {
    self = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (uMsg == WM_NCDESTROY && self != nullptr) {
      // The earlier procedure runs first, while old_wnd_proc_ is still set; Unsubclass clears it.
      // HandleMessage does not see this message.
      const LRESULT result = self->old_wnd_proc_ != nullptr
                                 ? ::CallWindowProcW(self->old_wnd_proc_, hWnd, uMsg, wParam, lParam)
                                 : ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
      ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
      if (self->subclassed_) {
        self->Unsubclass();
      }
      self->hwnd_ = nullptr;
      // The object is not touched after this call, so an override may delete it; that is why the
      // result is held in a local variable and the handle is passed as an argument.
      self->OnFinalMessage(hWnd);
      return result;
    }
  }
  if (self != nullptr) {
    return self->HandleMessage(uMsg, wParam, lParam);
  }
  return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

}  // namespace DuiLib
