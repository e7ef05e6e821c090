// The main window's skin, pages, status text, zoom and messages.
//
// Pages and tab items are kept in step by index: OpenPage appends a page to
// "tab_web" and a tab item to the tab bar together, and a tab is removed only
// by the tab bar, whose OnTabClosed removes the page at the same index. The
// tab bar's selection drives the page selection through OnTabSelected.
#include "ui/main_wnd.h"

#include <cwchar>

#include "include/cef_app.h"
#include "ui/tab_item_ui.h"

using namespace DuiLib;

const wchar_t kProductDisplayName[] = L"Tolmira";

CMainWnd::CMainWnd(std::wstring start_address, std::wstring exe_directory)
    : m_startAddress(std::move(start_address)),
      m_exeDirectory(std::move(exe_directory)),
      m_nid{},
      m_bWebClosed(false),
      m_bExiting(false),
      m_pStatusText(nullptr),
      m_pTabBar(nullptr),
      m_pTabWeb(nullptr) {}

CMainWnd::~CMainWnd() = default;

LPCTSTR CMainWnd::GetWindowClassName() const { return L"MainWndClass"; }

CDuiString CMainWnd::GetSkinFolder() { return L"Skin"; }

CDuiString CMainWnd::GetSkinFile() { return L"MainWnd.xml"; }

CControlUI* CMainWnd::CreateControl(LPCTSTR pstrClass) {
  if (wcscmp(pstrClass, L"TabBar") == 0) {
    return new CTabBarUI();
  }
  if (wcscmp(pstrClass, L"CefWebkit") == 0) {
    return new CCefWebkitUI();
  }
  if (wcscmp(pstrClass, L"ChromePage") == 0) {
    return new CChromePage(true);
  }
  return nullptr;
}

std::wstring CMainWnd::NewTabPagePath() const { return m_exeDirectory + L"Html\\NewTab.htm"; }

void CMainWnd::InitWindow() {
  // The skin decides what "tab_web" is; anything but a tab layout leaves the
  // window without pages rather than treating it as one.
  CControlUI* tab_web = m_PaintManager.FindControl(L"tab_web");
  m_pTabWeb = tab_web ? static_cast<CTabLayoutUI*>(tab_web->GetInterface(DUI_CTR_TABLAYOUT)) : nullptr;
  CControlUI* tab_bar = m_PaintManager.FindControl(L"tab_bar");
  m_pTabBar = tab_bar ? dynamic_cast<CTabBarUI*>(tab_bar) : nullptr;
  if (m_pTabBar) {
    m_pTabBar->SetCallback(this);
  }
  m_pStatusText = m_PaintManager.FindControl(L"status_text");

  SetIcon(IDI_MAIN_ICON);
  OpenPage(m_startAddress, false);
  AddTrayIcon();
}

bool CMainWnd::OpenPage(const std::wstring& url, bool bNewTab) {
  if (!m_pTabWeb) {
    return true;
  }
  auto* page = new CChromePage(bNewTab);
  m_pTabWeb->Add(page);
  CControlUI* tab_item = nullptr;
  if (m_pTabBar) {
    tab_item = new CTabItemUI(m_pTabBar);
    m_pTabBar->AppendTab(tab_item);
  }

  if (CCefWebkitUI* webkit = page->m_pWebkit) {
    ::OutputDebugStringW(url.c_str());
    webkit->LoadURL(url.c_str());
    webkit->m_owner = page;
    webkit->m_pCallback = this;
  }

  m_pTabWeb->SelectItem(0);
  m_pTabWeb->SelectItem(page);
  if (tab_item) {
    m_pTabBar->SelectTab(tab_item);
  }
  return true;
}

CChromePage* CMainWnd::GetCurrentPage() {
  if (!m_pTabWeb || m_pTabWeb->GetCount() == 0 || m_pTabWeb->GetCurSel() < 0) {
    return nullptr;
  }
  return dynamic_cast<CChromePage*>(m_pTabWeb->GetItemAt(m_pTabWeb->GetCurSel()));
}

void CMainWnd::ShowStatusText(LPCTSTR pstrText) {
  ::KillTimer(GetHWND(), TIMER_STATUS);
  if (pstrText && m_pStatusText) {
    m_pStatusText->SetText(pstrText);
  }
  ::SetTimer(GetHWND(), TIMER_STATUS, kStatusTextMs, nullptr);
}

LRESULT CMainWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  switch (uMsg) {
    case WM_SIZE:
      OnSizeMessage(wParam, lParam);
      break;
    case WM_CLOSE:
      // Until exit, closing only hides the window (OnCloseWnd hid it already).
      if (!m_bWebClosed) {
        bHandled = TRUE;
      }
      break;
    case WM_TIMER:
      if (wParam == TIMER_STATUS) {
        ::KillTimer(GetHWND(), TIMER_STATUS);
        if (m_pStatusText) {
          m_pStatusText->SetText(L"");
        }
      }
      break;
    case WM_MOUSEWHEEL:
      if (LOWORD(wParam) & MK_CONTROL) {
        OnZoomWheel(wParam);
      }
      break;
    case UM_RESERVED:
      bHandled = TRUE;
      break;
    case UM_OPEN_URL: {
      auto* url = reinterpret_cast<wchar_t*>(lParam);
      if (url) {
        OpenPage(url, false);
        delete[] url;
      }
      bHandled = TRUE;
      break;
    }
    case UM_SHOW_STATUS:
      ShowStatusText(reinterpret_cast<LPCTSTR>(lParam));
      break;
    case UM_TRAYICON:
      OnTrayMessage(lParam);
      break;
    case WM_ENDSESSION:
      // The desktop ends the program: leave as "退出" does, once.
      if (wParam && !m_bWebClosed) {
        ExitProgram();
      }
      break;
    default:
      break;
  }
  return 0;
}

void CMainWnd::OnSizeMessage(WPARAM wParam, LPARAM lParam) {
  if (wParam == SIZE_MINIMIZED) {
    return;
  }
  if (CChromePage* page = GetCurrentPage()) {
    page->ResizeBrowser(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  }
}

void CMainWnd::OnZoomWheel(WPARAM wParam) {
  CChromePage* page = GetCurrentPage();
  if (!page || !page->m_pWebkit) {
    return;
  }
  CCefWebkitUI* webkit = page->m_pWebkit;
  const short distance = static_cast<short>(HIWORD(wParam));
  const int percent = webkit->GetZoomPercent() + (distance > 0 ? kZoomStep : -kZoomStep);
  if (webkit->SetZoom(percent)) {
    wchar_t text[64];
    swprintf(text, sizeof(text) / sizeof(text[0]), L"缩放比例：%d%%", percent);
    ShowStatusText(text);
  }
}
