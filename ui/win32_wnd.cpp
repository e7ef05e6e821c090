/*
 * Window messages find their object through a window property: AttachWindow stores the pointer,
 * FromWindow reads it back, and WndProc forwards sizing and closing. The class must be registered
 * before the window is created, and m_hWnd must be set before the window is attached, centred or
 * given a browser. CreateBrowser only asks for a browser; until BrowserCreated stores one,
 * resizing moves nothing and closing has no browser to close. The object must live on the heap,
 * since both WM_CLOSE and WM_NCDESTROY end in deleting it.
 */
#include "ui/win32_wnd.h"

#include "UIlib.h"

namespace {
const int kIconResource = 106;
const DWORD kChildBrowserStyle =
    WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP;
}  // namespace

CWin32Wnd::CWin32Wnd() : m_hWnd(nullptr) { m_handler = new client::ClientHandler(this); }

// The handler is reference counted and may outlive this object, so it has to be detached while
// m_handler still points to it.
CWin32Wnd::~CWin32Wnd() {
  // Its browsers may still be closing; their events must not reach us.
  m_handler->DetachDelegate();
  m_handler = nullptr;
  m_browser = nullptr;
}

void CWin32Wnd::RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXW wcex = {};
  wcex.cbSize = sizeof(WNDCLASSEXW);
  wcex.style = CS_HREDRAW | CS_VREDRAW;
  wcex.lpfnWndProc = WndProc;
  wcex.cbClsExtra = 0;
  wcex.cbWndExtra = 0;
  wcex.hInstance = instance;
  wcex.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
  wcex.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  // Windows takes a system colour index in place of a brush only when raised by one, which keeps
  // index zero distinct from a null brush.
  wcex.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wcex.lpszMenuName = nullptr;
  wcex.lpszClassName = kClassName;
  wcex.hIconSm = nullptr;
  ::RegisterClassExW(&wcex);  // Registering again is harmless.
}

// Messages sent before this call, such as those during window creation, find no object and get
// only WndProc's default treatment.
void CWin32Wnd::AttachWindow() {
  ::SetPropW(m_hWnd, kClassName, this);
  HINSTANCE instance = DuiLib::CPaintManagerUI::GetInstance();
  HANDLE big = ::LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                            ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON),
                            LR_DEFAULTCOLOR);
  ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  HANDLE small = ::LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                              ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                              LR_DEFAULTCOLOR);
  ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

void CWin32Wnd::CenterWindow() {
  RECT window_rect;
  ::GetWindowRect(m_hWnd, &window_rect);
  const int width = window_rect.right - window_rect.left;
  const int height = window_rect.bottom - window_rect.top;

  HWND reference = ::GetWindow(m_hWnd, GW_OWNER);
  HMONITOR monitor = ::MonitorFromWindow(reference ? reference : m_hWnd, MONITOR_DEFAULTTONEAREST);
  if (!reference || ::IsIconic(reference) || !::IsWindowVisible(reference)) {
    // The desktop normally has no owner, so a missing, minimised or hidden owner leaves this null
    // and the work area of the monitor chosen above is used.
    reference = ::GetWindow(::GetDesktopWindow(), GW_OWNER);
    if (reference) {
      monitor = ::MonitorFromWindow(reference, MONITOR_DEFAULTTONEAREST);
    }
  }

  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  ::GetMonitorInfoW(monitor, &info);
  const RECT work = info.rcWork;
  RECT centre_on = work;
  if (reference) {
    ::GetWindowRect(reference, &centre_on);
  }

  int x = (centre_on.left + centre_on.right) / 2 - width / 2;
  int y = (centre_on.top + centre_on.bottom) / 2 - height / 2;
  // With a work area from 0 to 1920, a width of 800 and an owner centred at 200, x starts as -200
  // and becomes 0; centred at 1800 it starts as 1400 and becomes 1120.
  if (x < work.left) {
    x = work.left;
  } else if (x + width > work.right) {
    x = work.right - width;
  }
  if (y < work.top) {
    y = work.top;
  } else if (y + height > work.bottom) {
    y = work.bottom - height;
  }
  ::MoveWindow(m_hWnd, x, y, width, height, FALSE);
}

bool CWin32Wnd::CreateBrowser(CefRefPtr<CefClient>& client, CefWindowInfo& window_info,
                              CefBrowserSettings& settings, const CefString& url) {
  RECT rect;
  ::GetClientRect(m_hWnd, &rect);
  window_info.parent_window = m_hWnd;
  window_info.style = kChildBrowserStyle;
  window_info.x = rect.left;
  window_info.y = rect.top;
  window_info.width = rect.right - rect.left;
  window_info.height = rect.bottom - rect.top;
  client = m_handler;
  // The browser is created asynchronously, so true means only that the request was accepted.
  return CefBrowserHost::CreateBrowser(window_info, m_handler.get(), url, settings, nullptr,
                                       nullptr);
}

void CWin32Wnd::OnSize(int width, int height) {
  if (!m_browser) {
    return;
  }
  // The announced browser may have closed since, or may answer no host: move
  // only a browser window this window still holds.
  CefRefPtr<CefBrowserHost> host = m_browser->GetHost();
  HWND browser_window = host ? host->GetWindowHandle() : nullptr;
  if (browser_window && ::IsWindow(browser_window) && ::GetParent(browser_window) == m_hWnd) {
    ::MoveWindow(browser_window, 0, 0, width, height, TRUE);
  }
}

void CWin32Wnd::OnClose() {
  if (m_browser) {
    if (CefRefPtr<CefBrowserHost> host = m_browser->GetHost()) {
      host->CloseBrowser(false);
    }
  }
  ::RemovePropW(m_hWnd, kClassName);
  // The property is already removed, so messages sent during destruction find no object and
  // WM_NCDESTROY cannot delete it twice. No member may be used after this.
  delete this;
}

void CWin32Wnd::BrowserCreated(CefRefPtr<CefBrowser> browser) { m_browser = browser; }

void CWin32Wnd::TitleChanged(const std::wstring& title) {
  // An empty title keeps the previous caption.
  if (::IsWindow(m_hWnd) && !title.empty()) {
    ::SetWindowTextW(m_hWnd, title.c_str());
  }
}

CWin32Wnd* CWin32Wnd::FromWindow(HWND hwnd) {
  auto* self = static_cast<CWin32Wnd*>(::GetPropW(hwnd, kClassName));
  return (self && self->m_hWnd == hwnd) ? self : nullptr;
}

LRESULT CALLBACK CWin32Wnd::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (CWin32Wnd* self = FromWindow(hwnd)) {
        self->OnSize(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      }
      return 0;
    // The BeginPaint and EndPaint pair draws nothing but validates the update region; without it
    // Windows would keep sending WM_PAINT.
    case WM_PAINT: {
      PAINTSTRUCT ps;
      ::BeginPaint(hwnd, &ps);
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE:
      if (CWin32Wnd* self = FromWindow(hwnd)) {
        self->OnClose();
      }
      // The object is gone by now, so only the message's own arguments are used; the default
      // handling of WM_CLOSE destroys the window.
      return ::DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      // Destroyed without a close (with its owner, at exit): the engine closes
      // the browsers of a destroyed window itself; release the object here.
      if (CWin32Wnd* self = FromWindow(hwnd)) {
        ::RemovePropW(hwnd, kClassName);
        delete self;
      }
      return ::DefWindowProcW(hwnd, message, wParam, lParam);
    default:
      return ::DefWindowProcW(hwnd, message, wParam, lParam);
  }
}
