// The program's main window: a stack of tab pages ("tab_web") with a tab bar,
// popups opened as new pages, Ctrl + wheel zoom, transient status texts, and a
// tray icon that keeps the program alive while the window is hidden.
#pragma once

#include <string>

#include <shellapi.h>

#include "UIlib.h"
#include "ui/cef_web_callback.h"
#include "ui/chrome_page.h"
#include "ui/tab_bar_callback.h"
#include "ui/tab_bar_ui.h"

// The product name that ends every window title.
extern const wchar_t kProductDisplayName[];

class CMainWnd : public DuiLib::WindowImplBase, public CCefWebCallback, public CTabBarCallback {
 public:
  // `start_address` is the page the first tab opens; `exe_directory` is the
  // executable's folder with a trailing backslash, where "Html" lives.
  CMainWnd(std::wstring start_address, std::wstring exe_directory);

  static const UINT UM_RESERVED = WM_USER + 201;
  static const UINT UM_OPEN_URL = WM_USER + 202;
  static const UINT UM_SHOW_STATUS = WM_USER + 203;
  static const UINT UM_TRAYICON = WM_USER + 10;
  static const UINT IDM_TRAY_SHOW = 1034;
  static const UINT IDM_TRAY_EXIT = 1126;
  static const UINT IDI_MAIN_ICON = 106;
  static const UINT TIMER_STATUS = 101;
  static const UINT kStatusTextMs = 2000;
  static const int kZoomStep = 10;

  // WindowImplBase:
  LPCTSTR GetWindowClassName() const override;
  void OnFinalMessage(HWND hWnd) override;
  void InitWindow() override;
  void OnCloseWnd() override;
  DuiLib::CDuiString GetSkinFolder() override;
  DuiLib::CDuiString GetSkinFile() override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

  // CCefWebCallback:
  void OnLoadStart(CCefWebkitUI* pWeb, DuiLib::CControlUI* pOwner) override;
  void OnLoadEnd(CCefWebkitUI* pWeb, DuiLib::CControlUI* pOwner,
                 CefRefPtr<CefBrowser> browser) override;
  void OnSetAddress(CCefWebkitUI* pWeb, DuiLib::CControlUI* pOwner,
                    const std::wstring& url) override;
  void OnSetTitle(CCefWebkitUI* pWeb, DuiLib::CControlUI* pOwner,
                  const std::wstring& title) override;
  bool OnOpenNewUrl(CCefWebkitUI* pWeb, DuiLib::CControlUI* pOwner,
                    const std::wstring& url) override;
  bool OnBeforeBrowse(CCefWebkitUI* pWeb, DuiLib::CControlUI* pOwner,
                      CefRefPtr<CefBrowser> browser, const std::wstring& url) override;

  // CTabBarCallback:
  void OnTabClosed(CTabBarUI* pBar, int nIndex, int nSelIndex) override;
  void OnTabSelected(CTabBarUI* pBar, int nOldIndex, int nNewIndex) override;
  void OnTabAdd(CTabBarUI* pBar) override;
  void OnTabDoubleClick(CTabBarUI* pBar, int nSelIndex) override;

  bool OpenPage(const std::wstring& url, bool bNewTab);
  CChromePage* GetCurrentPage();
  void ShowStatusText(LPCTSTR pstrText);
  void AddTrayIcon();
  LRESULT OnTrayMessage(LPARAM lParam);
  void CloseAllWeb();

  // The local new-tab page beside the executable.
  std::wstring NewTabPagePath() const;

  DuiLib::CTabLayoutUI* GetTabWeb() const { return m_pTabWeb; }
  CTabBarUI* GetTabBar() const { return m_pTabBar; }
  DuiLib::CControlUI* GetStatusText() const { return m_pStatusText; }

 protected:
  // The window deletes itself on its final message.
  ~CMainWnd() override;

 private:
  void OnSizeMessage(WPARAM wParam, LPARAM lParam);
  void OnZoomWheel(WPARAM wParam);
  void ExitProgram();
  // Whether a notification area shows the tray icon right now.
  bool TrayIconShown() const;
  // The tab index of a page, or -1.
  int PageIndex(DuiLib::CControlUI* pOwner);
  DuiLib::CControlUI* TabItemFor(int index);

  std::wstring m_startAddress;
  std::wstring m_exeDirectory;
  NOTIFYICONDATAW m_nid;
  bool m_bWebClosed;
  bool m_bExiting;
  DuiLib::CControlUI* m_pStatusText;
  CTabBarUI* m_pTabBar;
  DuiLib::CTabLayoutUI* m_pTabWeb;
};
