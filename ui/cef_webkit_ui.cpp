/*
 * Hosts a browser's native window inside a kit control and relays the browser's events to a
 * callback. The "url" attribute is stored first, DoInit passes it to the handler that creates the
 * browser, and BrowserCreated later delivers the browser object. Until that delivery m_browser is
 * null, and calls that move, show, load, zoom or close leave the page untouched. Events arrive
 * through the Delegate methods and go on to m_pCallback together with this control and m_owner.
 */
#include "ui/cef_webkit_ui.h"

#include "ui/win32_wnd.h"

using namespace DuiLib;

namespace {
const int kMinZoomPercent = 25;
const int kMaxZoomPercent = 500;
}  // namespace

CCefWebkitUI::CCefWebkitUI()
    : m_zoomPercent(100), m_devToolsWnd(nullptr), m_owner(nullptr), m_pCallback(nullptr) {
  // The handler gets a plain pointer to this control and may outlive it through other references,
  // which is why the destructor has to detach it.
  m_handler = new client::ClientHandler(this);
}

CCefWebkitUI::~CCefWebkitUI() {
  // The browser may still be closing and relayed events may still be queued:
  // from here on they find no delegate and are dropped.
  m_handler->DetachDelegate();
}

LPCTSTR CCefWebkitUI::GetClass() const { return L"CefWebkitUI"; }

// The result travels as void*, so a caller must cast it back to exactly CCefWebkitUI*. The class
// has two bases, and casting straight to Delegate* would give a wrong address.
LPVOID CCefWebkitUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && wcscmp(pstrName, L"CefWebkit") == 0) {
    return this;
  }
  return CControlUI::GetInterface(pstrName);
}

void CCefWebkitUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName && wcscmp(pstrName, L"url") == 0) {
    // The address is only stored here. DoInit uses it to create the browser, so a later change
    // does not navigate; it only alters what GetURL can fall back to.
    m_url = pstrValue ? pstrValue : L"";
    return;
  }
  CControlUI::SetAttribute(pstrName, pstrValue);
}

void CCefWebkitUI::DoInit() {
  // The browser gets its real size from the next SetPos.
  RECT no_area = {0, 0, 0, 0};
  HWND parent = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
  m_handler->CreateBrowserWindow(parent, no_area, std::wstring(m_url));
}

void CCefWebkitUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  HWND host = GetHostWindow();
  // The stored browser can outlast its native window, so the handle is checked before it is moved.
  if (host && ::IsWindow(host)) {
    ::MoveWindow(host, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
  }
}

void CCefWebkitUI::SetInternVisible(bool bVisible) {
  CControlUI::SetInternVisible(bVisible);
  // The page is a native window that the kit does not paint. Hiding the control alone would leave
  // the page on screen.
  if (HWND host = GetHostWindow()) {
    ::ShowWindow(host, bVisible ? SW_SHOW : SW_HIDE);
  }
}

HWND CCefWebkitUI::GetHostWindow() {
  if (!m_browser) {
    return nullptr;
  }
  CefRefPtr<CefBrowserHost> host = m_browser->GetHost();
  return host ? host->GetWindowHandle() : nullptr;
}

// With a browser, an empty or missing main-frame address falls back to m_url. Without one the
// result is empty, even if m_url is set.
std::wstring CCefWebkitUI::GetURL() {
  if (!m_browser) {
    return std::wstring();
  }
  CefRefPtr<CefFrame> frame = m_browser->GetMainFrame();
  const std::wstring url = frame ? frame->GetURL().ToWString() : std::wstring();
  return url.empty() ? m_url : url;
}

void CCefWebkitUI::CloseBrowser() {
  if (!m_browser) {
    return;
  }
  if (CefRefPtr<CefBrowserHost> host = m_browser->GetHost()) {
    host->CloseBrowser(false);
  }
}

void CCefWebkitUI::LoadURL(LPCTSTR url) {
  // A request made before BrowserCreated is dropped, not kept for later. Null and empty addresses
  // are ignored as well.
  if (!m_browser || !url) {
    return;
  }
  CefRefPtr<CefFrame> frame = m_browser->GetMainFrame();
  if (url[0] != L'\0' && frame) {
    frame->LoadURL(CefString(url));
  }
}

// An out-of-range value leaves the stored percentage alone. A value in range is stored even when
// there is no browser to apply it to, and the result is then false.
bool CCefWebkitUI::SetZoom(int percent) {
  if (percent < kMinZoomPercent || percent > kMaxZoomPercent) {
    return false;
  }
  m_zoomPercent = percent;
  if (!m_browser) {
    return false;
  }
  CefRefPtr<CefBrowserHost> host = m_browser->GetHost();
  if (!host) {
    return false;
  }
  // 100 maps to level 0, 150 to 2.0 and 25 to -3.0. The divisor is floating point so that small
  // steps count: 110 gives 0.4, where integer division would give 0.
  host->SetZoomLevel((percent - 100) / 25.0);
  return true;
}

// Delegate

void CCefWebkitUI::BrowserCreated(CefRefPtr<CefBrowser> browser) { m_browser = browser; }

void CCefWebkitUI::AddressChanged(const std::wstring& url) {
  if (m_pCallback) m_pCallback->OnSetAddress(this, m_owner, url);
}

void CCefWebkitUI::TitleChanged(const std::wstring& title) {
  if (m_pCallback) m_pCallback->OnSetTitle(this, m_owner, title);
}

void CCefWebkitUI::LoadStarted(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                               CefLoadHandler::TransitionType transition_type) {
  if (m_pCallback) m_pCallback->OnLoadStart(this, m_owner);
}

void CCefWebkitUI::LoadEnded(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                             int http_status_code) {
  if (m_pCallback) m_pCallback->OnLoadEnd(this, m_owner, browser);
}

bool CCefWebkitUI::PopupRequested(const std::wstring& target_url) {
  // Without a callback the answer is false, which leaves the popup to the engine.
  // NavigationRequested likewise lets the navigation proceed.
  return m_pCallback ? m_pCallback->OnOpenNewUrl(this, m_owner, target_url) : false;
}

bool CCefWebkitUI::NavigationRequested(CefRefPtr<CefBrowser> browser, const CefString& url) {
  return m_pCallback ? m_pCallback->OnBeforeBrowse(this, m_owner, browser, url.ToWString()) : false;
}

bool CCefWebkitUI::PrepareDevToolsWindow(CefRefPtr<CefBrowser> browser, CefWindowInfo& window_info,
                                         CefRefPtr<CefClient>& client,
                                         CefBrowserSettings& settings) {
  auto* dev_tools = new CWin32Wnd();
  HWND owner = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
  HINSTANCE instance = CPaintManagerUI::GetInstance();
  CWin32Wnd::RegisterWindowClass(instance);

  HWND hwnd = ::CreateWindowExW(0, CWin32Wnd::kClassName, nullptr, WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, owner, nullptr, instance,
                                nullptr);
  // Nothing else refers to dev_tools yet, so it is deleted here on failure. The handle is stored
  // and attached only after creation has succeeded.
  if (!hwnd) {
    delete dev_tools;
    return false;
  }
  dev_tools->m_hWnd = hwnd;
  dev_tools->AttachWindow();
  dev_tools->CenterWindow();
  m_devToolsWnd = hwnd;
  ::ShowWindow(hwnd, SW_SHOW);
  ::UpdateWindow(hwnd);
  return dev_tools->CreateBrowser(client, window_info, settings, CefString());
}

void CCefWebkitUI::DevToolsClosed() {
  // IsWindow is false for null, so a repeated call does nothing. WM_CLOSE is posted, which lets
  // this callback return before the window handles it.
  if (::IsWindow(m_devToolsWnd)) {
    ::PostMessageW(m_devToolsWnd, WM_CLOSE, 0, 0);
    m_devToolsWnd = nullptr;
  }
}
