/*
 * Gives a skinned window its behaviour: WM_CREATE builds the control tree from the skin file, and
 * later messages are answered from that tree. HandleMessage offers a message first to the On...
 * handlers, then to HandleCustomMessage, then to the paint manager and last to CWindowWnd,
 * stopping at the first that takes it. Caption buttons are found by fixed control names, which
 * clicks, sizing and Alt+F4 all share. OnFinalMessage undoes the registrations made in OnCreate
 * once the window is gone.
 */
#include "uikit/window_impl_base.h"

#include "debug_log.h"
#include "uikit/dialog_builder.h"

namespace DuiLib {

namespace {

constexpr wchar_t kCloseButton[] = L"btn_sys_close";
constexpr wchar_t kMinButton[] = L"btn_sys_min";
constexpr wchar_t kMaxButton[] = L"btn_sys_max";
constexpr wchar_t kRestoreButton[] = L"btn_sys_restore";

}  // namespace

WindowImplBase::WindowImplBase() {
  AddNotifyHandler(DUI_MSGTYPE_CLICK, [this](TNotifyUI& msg) { OnClick(msg); });
  AddNotifyHandler(DUI_MSGTYPE_WINDOWINIT, [this](TNotifyUI& msg) { OnPrepare(msg); });
}

// HandleMessage keeps its own reference to this flag, so it can still read it after a handler has
// deleted the object.
WindowImplBase::~WindowImplBase() { *alive_ = false; }

UINT WindowImplBase::GetClassStyle() const { return CS_DBLCLKS; }

void WindowImplBase::OnCloseWnd() { Close(); }

// Detaches this object from the paint manager and stops the timers before the controls are
// deleted, so nothing registered here outlasts the tree it works on.
void WindowImplBase::OnFinalMessage(HWND hWnd) {
  m_PaintManager.RemoveNotifier(this);
  m_PaintManager.RemoveMessageFilter(this);
  m_PaintManager.RemoveAllTimers();
  m_PaintManager.DeleteRoot();
}

// Compares the sender's name with the caption button names and ignores other senders. The system
// commands are sent rather than posted, so they have been processed when this returns; closing
// goes through OnCloseWnd, which posts.
void WindowImplBase::OnClick(TNotifyUI& msg) {
  if (msg.pSender == nullptr) {
    return;
  }
  const CDuiString name = msg.pSender->GetName();
  if (name == kCloseButton) {
    OnCloseWnd();
  } else if (name == kMinButton) {
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (name == kMaxButton) {
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (name == kRestoreButton) {
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  }
}

// Tells whether a control in the caption band keeps the mouse for itself (true) or lets the band
// be dragged (false). The button and edit test comes first, so a control that answers to both
// button and label still counts as interactive.
bool WindowImplBase::HitTestControl(CControlUI* pControl) {
  if (pControl == nullptr) {
    return false;
  }
  if (pControl->GetInterface(DUI_CTR_BUTTON) != nullptr || pControl->GetInterface(DUI_CTR_EDIT) != nullptr) {
    return true;
  }
  // Labels and containers are part of the band; anything else reacts to
  // the mouse itself.
  return pControl->GetInterface(DUI_CTR_LABEL) == nullptr && pControl->GetInterface(DUI_CTR_CONTAINER) == nullptr &&
         _tcscmp(pControl->GetClass(), _T("ControlUI")) != 0;
}

void WindowImplBase::Notify(TNotifyUI& msg) { NotifyPump(msg); }

// Returns 0 without touching bHandled, so the caller's value stands.
LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) { return 0; }

LRESULT WindowImplBase::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

// bHandled starts as TRUE, so a handler that wants the message to travel on must clear it. The
// local copy of alive_ outlives this object: if a handler deletes it, the flag reads false and the
// method returns without touching a member again.
LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const std::shared_ptr<bool> alive = alive_;
  LRESULT lRes = 0;
  BOOL bHandled = TRUE;
  switch (uMsg) {
    case WM_CREATE: lRes = OnCreate(uMsg, wParam, lParam, bHandled); break;
    case WM_CLOSE: lRes = OnClose(uMsg, wParam, lParam, bHandled); break;
    case WM_DESTROY: lRes = OnDestroy(uMsg, wParam, lParam, bHandled); break;
    case WM_SIZE: lRes = OnSize(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEWHEEL: lRes = OnMouseWheel(uMsg, wParam, lParam, bHandled); break;
    case WM_NCHITTEST: lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled); break;
    case WM_GETMINMAXINFO: lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled); break;
    case WM_SYSKEYDOWN: lRes = OnSysKeyDown(uMsg, wParam, lParam, bHandled); break;
    default: bHandled = FALSE; break;
  }
  if (bHandled || !*alive) {
    return lRes;
  }
  lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
  if (bHandled || !*alive) {
    return lRes;
  }
  if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, lRes)) {
    return lRes;
  }
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// Init comes first because the manager needs the window handle, and the resource path is set
// before the builder looks for the skin. InitWindow runs last, when the controls exist and the
// notifier is registered; it also runs when the skin failed, so it can meet a manager without a
// root.
LRESULT WindowImplBase::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  // The skin draws the caption band; the desktop draws none of its own.
  const LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE);
  // WS_CAPTION is made of two bits, so the full mask is compared; a window with just a border has
  // one of them and is left alone.
  if ((style & WS_CAPTION) == WS_CAPTION && ::GetParent(hwnd_) == nullptr) {
    ::SetWindowLongPtrW(hwnd_, GWL_STYLE, (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  }
  m_PaintManager.Init(hwnd_);
  CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + GetSkinFolder());
  CDialogBuilder builder;
  const CDuiString skin = GetSkinFile();
  CControlUI* root = builder.Create(skin.GetData(), nullptr, this, &m_PaintManager);
  if (root != nullptr) {
    m_PaintManager.AttachDialog(root);
  } else {
    detail::DebugLine(L"window class \"%s\": skin \"%s\" could not be built; the window stays empty",
                      GetWindowClassName(), skin.GetData());
  }
  m_PaintManager.AddNotifier(this);
  m_PaintManager.AddMessageFilter(this);
  InitWindow();
  return 0;
}

LRESULT WindowImplBase::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

// A minimise matches neither value and leaves the buttons as they were. The message is passed on,
// so the paint manager gets the new size too.
LRESULT WindowImplBase::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  // The caption's maximise and restore buttons show what the next click does.
  if (wParam == SIZE_MAXIMIZED || wParam == SIZE_RESTORED) {
    const bool maximized = wParam == SIZE_MAXIMIZED;
    if (CControlUI* max = m_PaintManager.FindControl(kMaxButton)) {
      max->SetVisible(!maximized);
    }
    if (CControlUI* restore = m_PaintManager.FindControl(kRestoreButton)) {
      restore->SetVisible(maximized);
    }
  }
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

// Resize edges are tested before the caption, so a point on both resizes the window. bHandled
// stays TRUE, which makes this answer final.
LRESULT WindowImplBase::OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  // The macros keep the sign, which matters on a monitor left of or above the primary one, where
  // screen coordinates are negative.
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ScreenToClient(hwnd_, &pt);
  RECT client = {};
  ::GetClientRect(hwnd_, &client);
  // A maximised window offers no resize edges. Otherwise a side with width 0 is switched off: with
  // a client width of 800 and box.right of 4, x from 796 to 799 is the right edge.
  if (!::IsZoomed(hwnd_)) {
    const RECT& box = m_PaintManager.GetSizeBox();
    const bool left = box.left > 0 && pt.x < client.left + box.left;
    const bool right = box.right > 0 && pt.x >= client.right - box.right;
    const bool top = box.top > 0 && pt.y < client.top + box.top;
    const bool bottom = box.bottom > 0 && pt.y >= client.bottom - box.bottom;
    // Top and bottom are tried before the plain sides so that corners are recognised; in a window
    // too small to separate them, top wins over bottom and left over right.
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
  }
  // The caption's left and right are insets from the client's sides, but top and bottom are both
  // distances from its top. With {0, 0, 0, 32} the band spans the full width and y from 0 to 31.
  const RECT& caption = m_PaintManager.GetCaptionRect();
  if (pt.x >= client.left + caption.left && pt.x < client.right - caption.right && pt.y >= client.top + caption.top &&
      pt.y < client.top + caption.bottom) {
    // Pending layout is done first, so that the lookup by point works on up-to-date positions.
    m_PaintManager.UpdateLayout();
    CControlUI* control = m_PaintManager.FindControl(pt);
    return control != nullptr && HitTestControl(control) ? HTCLIENT : HTCAPTION;
  }
  return HTCLIENT;
}

// Fills in the limits but leaves the message unhandled, so later handlers still see the structure.
LRESULT WindowImplBase::OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  bHandled = FALSE;
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  if (info == nullptr) {
    return 0;
  }
  // Maximised, the window covers the work area (not the taskbar).
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  if (::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor)) {
    // The maximised position is relative to the monitor, not the desktop. With a monitor starting
    // at x 1920 and a work area starting there too, x is 0; a 40 pixel bar along the top gives y
    // 40.
    info->ptMaxPosition = {monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top};
    info->ptMaxSize = {monitor.rcWork.right - monitor.rcWork.left, monitor.rcWork.bottom - monitor.rcWork.top};
  }
  const SIZE min_info = m_PaintManager.GetMinInfo();
  const SIZE max_info = m_PaintManager.GetMaxInfo();
  // A limit of 0 or less means none is set, and the value already in the structure is kept.
  if (min_info.cx > 0) info->ptMinTrackSize.x = min_info.cx;
  if (min_info.cy > 0) info->ptMinTrackSize.y = min_info.cy;
  if (max_info.cx > 0) info->ptMaxTrackSize.x = max_info.cx;
  if (max_info.cy > 0) info->ptMaxTrackSize.y = max_info.cy;
  return 0;
}

LRESULT WindowImplBase::OnSysKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  if (wParam != VK_F4) {
    bHandled = FALSE;
    return 0;
  }
  // Alt+F4 is the close button's click, so it ends where that click ends;
  // without a close button it does nothing.
  CControlUI* close = m_PaintManager.FindControl(kCloseButton);
  // bHandled stays TRUE even without a close button, which keeps Alt+F4 from the default
  // procedure, where it would close the window.
  if (close != nullptr) {
    if (close->GetInterface(DUI_CTR_BUTTON) != nullptr) {
      close->Activate();
    } else {
      m_PaintManager.SendNotify(close, DUI_MSGTYPE_CLICK);
    }
  }
  return 0;
}

}  // namespace DuiLib
