// CWindowWnd: a C++ object behind one window. The object registers its
// window class, creates the window with itself as creation parameter, and
// receives the window's messages through HandleMessage. When the window is
// gone (WM_NCDESTROY) the handle is cleared and OnFinalMessage is called,
// which may delete the object.
#pragma once

#include "uikit/dui_string.h"

namespace DuiLib {

class CWindowWnd {
 public:
  CWindowWnd() = default;
  virtual ~CWindowWnd() = default;
  CWindowWnd(const CWindowWnd&) = delete;
  CWindowWnd& operator=(const CWindowWnd&) = delete;

  HWND GetHWND() const { return hwnd_; }
  operator HWND() const { return hwnd_; }  // NOLINT: the kit's callers pass windows as handles

  // Registers GetWindowClassName for CPaintManagerUI::GetInstance();
  // registering an existing class is harmless and answers true.
  bool RegisterWindowClass();
  // Registers GetWindowClassName as a copy of GetSuperClassName whose
  // messages reach this object first.
  bool RegisterSuperclass();

  HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT& rc,
              HMENU hMenu = nullptr);
  HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x = CW_USEDEFAULT,
              int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU hMenu = nullptr);
  // Attaches the object to an existing window, taking over its procedure.
  HWND Subclass(HWND hWnd);
  void Unsubclass();
  // Shown and activated (SW_SHOWNORMAL, then painted), shown without
  // activation (SW_SHOWNOACTIVATE), or hidden (SW_HIDE).
  void ShowWindow(bool bShow = true, bool bTakeFocus = true);
  // Posts WM_CLOSE with nRet as wParam.
  void Close(UINT nRet = IDOK);
  // Centres the window on its owner, or on the work area when it has none
  // (or the owner is minimised), kept inside the work area.
  void CenterWindow();
  // Sets the window's big and small icons from icon resource nRes of
  // CPaintManagerUI::GetInstance().
  void SetIcon(UINT nRes);

  LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
  // Resizes the window so that its client area is cx by cy (-1 keeps one).
  void ResizeClient(int cx = -1, int cy = -1);

  // Called for the window class name when registering and creating.
  virtual LPCTSTR GetWindowClassName() const = 0;
  // Called when registering; a non-null name makes the class a copy of that
  // existing class.
  virtual LPCTSTR GetSuperClassName() const;
  // Called when registering, for the class style.
  virtual UINT GetClassStyle() const;
  // Called for every message of the window except WM_NCDESTROY.
  virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  // Called once the window is gone (after WM_NCDESTROY); may delete this.
  virtual void OnFinalMessage(HWND hWnd);

 protected:
  static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  WNDPROC old_wnd_proc_ = nullptr;
  bool subclassed_ = false;
};

}  // namespace DuiLib
