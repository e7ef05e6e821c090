// The kit control that hosts one page browser as a native child window of the
// kit's paint window, and passes the page's events on to the main window.
#pragma once

#include <string>

#include "UIlib.h"
#include "browser/client_handler.h"
#include "browser/delegate.h"
#include "ui/cef_web_callback.h"

class CCefWebkitUI : public DuiLib::CControlUI, public Delegate {
 public:
  CCefWebkitUI();
  ~CCefWebkitUI() override;

  // CControlUI:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SetInternVisible(bool bVisible = true) override;
  void DoInit() override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

  // Delegate:
  void BrowserCreated(CefRefPtr<CefBrowser> browser) override;
  void AddressChanged(const std::wstring& url) override;
  void TitleChanged(const std::wstring& title) override;
  void LoadStarted(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                   CefLoadHandler::TransitionType transition_type) override;
  void LoadEnded(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                 int http_status_code) override;
  bool PrepareDevToolsWindow(CefRefPtr<CefBrowser> browser, CefWindowInfo& window_info,
                             CefRefPtr<CefClient>& client, CefBrowserSettings& settings) override;
  void DevToolsClosed() override;
  bool PopupRequested(const std::wstring& target_url) override;
  bool NavigationRequested(CefRefPtr<CefBrowser> browser, const CefString& url) override;

  // The browser's native window, or null before the browser exists.
  HWND GetHostWindow();
  // The page's address; the "url" attribute while the page reports none.
  std::wstring GetURL();
  // Asks the browser to close; the page may still run its unload handlers.
  void CloseBrowser();
  void LoadURL(LPCTSTR url);
  // Zooms the page to `percent` (25 to 500); false when refused or not applied.
  bool SetZoom(int percent);
  int GetZoomPercent() const { return m_zoomPercent; }
  CefRefPtr<CefBrowser> GetBrowser() const { return m_browser; }
  HWND GetDevToolsWindow() const { return m_devToolsWnd; }

 private:
  int m_zoomPercent;
  HWND m_devToolsWnd;
  std::wstring m_url;

 public:
  // Written directly by the main window.
  std::wstring m_title;
  DuiLib::CControlUI* m_owner;
  CCefWebCallback* m_pCallback;

 private:
  CefRefPtr<CefBrowser> m_browser;
  CefRefPtr<client::ClientHandler> m_handler;
};
