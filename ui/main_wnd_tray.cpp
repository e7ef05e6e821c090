// The tray icon and the window's life: closing hides it, "退出" ends the
// program after every page browser was asked to close.
#include <cwchar>

#include "include/cef_app.h"
#include "ui/main_wnd.h"

using namespace DuiLib;

void CMainWnd::AddTrayIcon() {
  m_nid = NOTIFYICONDATAW{};
  m_nid.cbSize = sizeof(NOTIFYICONDATAW);
  m_nid.hWnd = GetHWND();
  m_nid.uID = 0;
  m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_nid.uCallbackMessage = UM_TRAYICON;
  m_nid.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAIN_ICON));
  wcsncpy(m_nid.szTip, L"Korvel", sizeof(m_nid.szTip) / sizeof(m_nid.szTip[0]) - 1);
  ::Shell_NotifyIconW(NIM_ADD, &m_nid);
}

LRESULT CMainWnd::OnTrayMessage(LPARAM lParam) {
  if (lParam == WM_LBUTTONDOWN) {
    ShowWindow(true, true);
    ::UpdateWindow(GetHWND());
  } else if (lParam == WM_RBUTTONDOWN) {
    POINT cursor;
    ::GetCursorPos(&cursor);
    ::SetForegroundWindow(GetHWND());
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, 0, IDM_TRAY_SHOW, L"显示");
    ::AppendMenuW(menu, 0, IDM_TRAY_EXIT, L"退出");
    const UINT command = static_cast<UINT>(
        ::TrackPopupMenu(menu, TPM_RETURNCMD, cursor.x, cursor.y, 0, GetHWND(), nullptr));
    ::DestroyMenu(menu);
    if (command == IDM_TRAY_EXIT) {
      ExitProgram();
    } else if (command == IDM_TRAY_SHOW) {
      ::ShowWindow(GetHWND(), SW_SHOW);
    }
  }
  return 0;
}

void CMainWnd::OnCloseWnd() {
  // Hidden with no tray icon to bring it back, the window would be lost
  // while the program runs on unseen: closing it then ends the program.
  if (!m_bExiting && !TrayIconShown()) {
    ExitProgram();
    return;
  }
  ::ShowWindow(GetHWND(), SW_HIDE);
  WindowImplBase::OnCloseWnd();
}

bool CMainWnd::TrayIconShown() const {
  NOTIFYICONIDENTIFIER icon{};
  icon.cbSize = sizeof(icon);
  icon.hWnd = m_nid.hWnd;
  icon.uID = m_nid.uID;
  RECT where;
  return SUCCEEDED(::Shell_NotifyIconGetRect(&icon, &where));
}

void CMainWnd::CloseAllWeb() {
  if (m_bWebClosed) {
    return;
  }
  const int count = m_pTabWeb ? m_pTabWeb->GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    if (auto* page = dynamic_cast<CChromePage*>(m_pTabWeb->GetItemAt(i))) {
      ::OutputDebugStringW(L"   CloseAllWeb() pChromePage->Close();被调用了…………");
      page->Close();
    }
  }
  m_bWebClosed = true;
}

void CMainWnd::ExitProgram() {
  m_bExiting = true;
  m_nid.hIcon = nullptr;
  ::Shell_NotifyIconW(NIM_DELETE, &m_nid);
  OnCloseWnd();
  CloseAllWeb();
  // Runs after the WM_CLOSE that OnCloseWnd posted, which destroys the window.
  ::PostQuitMessage(0);
}

void CMainWnd::OnFinalMessage(HWND hWnd) {
  CefQuitMessageLoop();
  WindowImplBase::OnFinalMessage(hWnd);
  delete this;
}
