// The default behaviour of every window message.
#include <windows.h>

#include <algorithm>

#include "core/text.h"
#include "window/window_ops.h"

namespace win32::detail {
namespace {

// This is bit 13 of the high word, bit 29 of the whole lParam, so it must be tested after HIWORD.
constexpr WORD kAltDown = 0x2000;  // KF_ALTDOWN in the high word of key data.

// Shared by WM_NCCREATE and WM_SETTEXT. The record changes under the lock and the backend hears of
// it afterwards, unlocked. WideOrEmpty lets a null text clear the title.
void SetText(HWND hwnd, LPCWSTR text) {
  {
    auto lock = LockWindows();
    Window* window = FindWindowQuiet(hwnd);
    if (window == nullptr) return;
    window->text = WideOrEmpty(text);
  }
  Display().WindowRetitled(hwnd, WideOrEmpty(text));
}

LRESULT SetIcon(HWND hwnd, WPARAM which, HICON icon) {
  // ICON_SMALL2 can be asked for but not set.
  if (which != ICON_BIG && which != ICON_SMALL) return 0;
  HICON previous = nullptr;
  {
    auto lock = LockWindows();
    Window* window = FindWindowQuiet(hwnd);
    if (window == nullptr) return 0;
    // A reference, so one exchange serves both icons. The previous one is returned to the caller
    // and not destroyed.
    HICON& slot = which == ICON_BIG ? window->big_icon : window->small_icon;
    previous = slot;
    slot = icon;
  }
  Display().WindowIconSet(hwnd, static_cast<int>(which), icon);
  return reinterpret_cast<LRESULT>(previous);
}

// Callers hold the lock while the reference is in use. ICON_SMALL2 falls back to the big icon if
// no small one is set; ICON_SMALL does not.
LRESULT GetIcon(const Window& window, WPARAM which) {
  switch (which) {
    case ICON_BIG: return reinterpret_cast<LRESULT>(window.big_icon);
    case ICON_SMALL: return reinterpret_cast<LRESULT>(window.small_icon);
    case ICON_SMALL2:
      return reinterpret_cast<LRESULT>(window.small_icon != nullptr ? window.small_icon : window.big_icon);
    default: return 0;
  }
}

LRESULT SysCommand(HWND hwnd, WPARAM command) {
  // The low four bits are detail and must be masked off before comparing: 0xF012 becomes 0xF010,
  // which is SC_MOVE.
  switch (command & 0xFFF0) {
    // The low bits say where the pointer took hold: 2 (HTCAPTION) for a move,
    // 1..8 (WMSZ_*, HTLEFT - 9 ...) for a side or corner to size from.
    case SC_MOVE: Display().BeginSystemDrag(hwnd, HTCAPTION); break;
    case SC_SIZE:
      // Codes 1 to 8 map onto HTLEFT (10) to HTBOTTOMRIGHT (17): 1 gives 1 + 10 - 1 = 10. A size
      // command without a valid side starts no drag.
      if ((command & 0xF) >= 1 && (command & 0xF) <= 8) {
        Display().BeginSystemDrag(hwnd, static_cast<int>(command & 0xF) + HTLEFT - 1);
      }
      break;
    // Goes through WM_CLOSE rather than destroying directly, so the program can ask the user or
    // refuse.
    case SC_CLOSE: SendMessageW(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    default: break;
  }
  return 0;
}

// Keeps a normal top-level window within its tracking limits.
void LimitSize(HWND hwnd, WINDOWPOS& pos) {
  DWORD style = 0;
  {
    auto lock = LockWindows();
    const Window* window = FindWindowQuiet(hwnd);
    // Minimized and maximized windows have sizes of their own, which the tracking limits must not
    // alter.
    if (window == nullptr || IsIconicRecord(*window) || IsZoomedRecord(*window)) return;
    style = window->style;
  }
  if ((pos.flags & SWP_NOSIZE) != 0) return;
  // Without a sizing border, popups and children may take any size. A plain overlapped window is
  // still limited.
  if ((style & WS_THICKFRAME) == 0 && (style & (WS_POPUP | WS_CHILD)) != 0) return;
  const MINMAXINFO info = QueryMinMaxInfo(hwnd);
  // The upper bound is raised to the minimum when the two conflict, because std::clamp requires
  // ordered bounds.
  pos.cx = std::clamp<int>(pos.cx, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
  pos.cy = std::clamp<int>(pos.cy, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
}

// WM_MOVE and WM_SIZE come from here, so a procedure that handles WM_WINDOWPOSCHANGED without
// passing it on will not receive them for that change. The values are copied under the lock and
// sent after it is released.
void PositionChanged(HWND hwnd, const WINDOWPOS& pos) {
  RECT rect{};
  SIZE client{};
  WPARAM kind = SIZE_RESTORED;
  {
    auto lock = LockWindows();
    const Window* window = FindWindowQuiet(hwnd);
    if (window == nullptr) return;
    rect = window->rect;
    client = ClientSize(*window);
    if (IsIconicRecord(*window)) kind = SIZE_MINIMIZED;
    if (IsZoomedRecord(*window)) kind = SIZE_MAXIMIZED;
  }
  if ((pos.flags & SWP_NOCLIENTMOVE) == 0) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
  // A change of state is reported even if the client size stayed the same, so the program learns
  // of being minimized, maximized or restored.
  if ((pos.flags & SWP_NOCLIENTSIZE) == 0 || (pos.flags & SWP_STATECHANGED) != 0) {
    SendMessageW(hwnd, WM_SIZE, kind, MAKELPARAM(client.cx, client.cy));
  }
}

// Owners do not count as parents, so messages passed upwards stop at the top-level window.
HWND ParentOf(HWND hwnd) {
  auto lock = LockWindows();
  const Window* window = FindWindowQuiet(hwnd);
  return window == nullptr ? nullptr : window->parent;
}

// Turns a press on the frame into the matching WM_SYSCOMMAND, which the window procedure sees
// before SysCommand acts on it.
LRESULT NonClientButton(HWND hwnd, WPARAM hit) {
  switch (hit) {
    case HTCLOSE: return SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    case HTMINBUTTON: return SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    case HTMAXBUTTON: return SendMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
    case HTCAPTION:
      // Children and maximized windows are not dragged by their caption.
      if (GetAncestor(hwnd, GA_ROOT) != hwnd || IsZoomed(hwnd)) return 0;
      return SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
    default:
      if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && GetAncestor(hwnd, GA_ROOT) == hwnd && !IsZoomed(hwnd) &&
          (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_THICKFRAME) != 0) {
        // Encodes the side for SysCommand to decode: HTRIGHT (11) is sent as 2, and 2 + HTLEFT - 1
        // gives 11 again.
        return SendMessageW(hwnd, WM_SYSCOMMAND, SC_SIZE | (hit - HTLEFT + 1), 0);
      }
      return 0;
  }
}

}  // namespace
}  // namespace win32::detail

using namespace win32::detail;

LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  {
    // Locked only for the check. Most cases below send messages or call the display, and those
    // that read the record take the lock again and repeat the lookup.
    auto lock = LockWindows();
    if (FindWindowRecord(hWnd) == nullptr) return 0;
  }
  switch (Msg) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // A name that is a resource number is not a pointer to text and must not be read as a title.
      if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) SetText(hWnd, cs->lpszName);
      return TRUE;
    }
    case WM_NCHITTEST: {
      RECT rect{};
      GetWindowRect(hWnd, &rect);
      // The macros keep the sign, so points on a monitor left of or above the primary one come out
      // negative as they should.
      const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      return PtInRect(&rect, point) ? HTCLIENT : HTNOWHERE;
    }
    case WM_NCACTIVATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_SETTEXT: SetText(hWnd, reinterpret_cast<LPCWSTR>(lParam)); return TRUE;
    case WM_GETTEXT: {
      auto lock = LockWindows();
      const Window* window = FindWindowQuiet(hWnd);
      return window == nullptr ? 0
                               : CopyToBuffer(window->text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    }
    case WM_GETTEXTLENGTH: {
      auto lock = LockWindows();
      const Window* window = FindWindowQuiet(hWnd);
      return window == nullptr ? 0 : static_cast<LRESULT>(window->text.size());
    }
    case WM_SYSCOMMAND: return SysCommand(hWnd, wParam);
    case WM_SETICON: return SetIcon(hWnd, wParam, reinterpret_cast<HICON>(lParam));
    case WM_GETICON: {
      auto lock = LockWindows();
      const Window* window = FindWindowQuiet(hWnd);
      return window == nullptr ? 0 : GetIcon(*window, wParam);
    }
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      // The pair marks the update region as painted; without it WM_PAINT would keep coming.
      BeginPaint(hWnd, &ps);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      auto lock = LockWindows();
      const Window* window = FindWindowQuiet(hWnd);
      return window != nullptr && window->window_class && window->window_class->background != nullptr ? 1 : 0;
    }
    case WM_ACTIVATE:
      // A minimized window is not given the keyboard focus when activated.
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hWnd)) SetFocus(hWnd);
      return 0;
    case WM_MOUSEACTIVATE: {
      if (HWND parent = ParentOf(hWnd)) {
        // The parent is asked first, and any non-zero answer settles it. Each parent's default
        // does the same, so the question climbs to the top.
        if (const LRESULT answer = SendMessageW(parent, WM_MOUSEACTIVATE, wParam, lParam)) return answer;
      }
      return MA_ACTIVATE;
    }
    case WM_SETCURSOR: {
      if (HWND parent = ParentOf(hWnd)) {
        // A parent that returns TRUE has set the cursor itself, and the class cursor must not
        // replace it.
        if (SendMessageW(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      }
      if (LOWORD(lParam) != HTCLIENT) return FALSE;
      const auto cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrW(hWnd, GCLP_HCURSOR));
      if (cursor == nullptr) return FALSE;
      SetCursor(cursor);
      return TRUE;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
      // Unhandled wheel and context-menu requests travel up to the parent.
      if (HWND parent = ParentOf(hWnd)) return SendMessageW(parent, Msg, wParam, lParam);
      return 0;
    case WM_WINDOWPOSCHANGING:
      // The structure is changed in place, which is how the limits reach the code that sent the
      // message.
      if (auto* pos = reinterpret_cast<WINDOWPOS*>(lParam)) LimitSize(hWnd, *pos);
      return 0;
    case WM_WINDOWPOSCHANGED:
      if (const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam)) PositionChanged(hWnd, *pos);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (HIWORD(lParam) & kAltDown) != 0) {
        // Alt+F4 in a child closes its top-level window, unless that window's class has
        // CS_NOCLOSE. The command is posted, so the close runs after this key message has been
        // handled.
        const HWND root = GetAncestor(hWnd, GA_ROOT);
        if ((GetClassLongPtrW(root, GCL_STYLE) & CS_NOCLOSE) == 0) PostMessageW(root, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_NCLBUTTONDOWN: return NonClientButton(hWnd, wParam);
    case WM_NCLBUTTONDBLCLK:
      // Only a window with a maximize box reacts, and the same double-click restores it when it is
      // already maximized.
      if (wParam == HTCAPTION && (GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_MAXIMIZEBOX) != 0) {
        SendMessageW(hWnd, WM_SYSCOMMAND, IsZoomed(hWnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
      }
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    default: return 0;
  }
}
