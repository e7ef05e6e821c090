// A plain top-level window, outside the kit, that hosts the developer tools of
// a page browser. It owns its own handler and deletes itself when closed.
#pragma once

#include <windows.h>

#include "browser/client_handler.h"
#include "browser/delegate.h"

class CWin32Wnd : public Delegate {
 public:
  static constexpr const wchar_t* kClassName = L"Win32WndClass";

  CWin32Wnd();
  ~CWin32Wnd() override;

  static void RegisterWindowClass(HINSTANCE instance);

  // Ties the window to this object and gives it the program's icons.
  void AttachWindow();
  // Centres the window on its owner, or on the work area, inside the work area.
  void CenterWindow();
  // Creates a browser filling the client area; `client` and `window_info` are
  // filled in for the caller, which opens the developer tools with them.
  bool CreateBrowser(CefRefPtr<CefClient>& client, CefWindowInfo& window_info,
                     CefBrowserSettings& settings, const CefString& url);
  void OnSize(int width, int height);
  // Closes the browser and deletes this object; the window is destroyed after.
  void OnClose();

  // Delegate:
  void BrowserCreated(CefRefPtr<CefBrowser> browser) override;
  void TitleChanged(const std::wstring& title) override;

  HWND m_hWnd;

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The object the window's property names, if it belongs to that window.
  static CWin32Wnd* FromWindow(HWND hwnd);

  CefRefPtr<CefBrowser> m_browser;
  CefRefPtr<client::ClientHandler> m_handler;
};
