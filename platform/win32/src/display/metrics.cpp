// System metrics and monitors, from the display backend's geometry.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cwchar>
#include <optional>

#include "display/screen.h"
#include "window/window_ops.h"

namespace win32::detail {
namespace {

// Handles step by 4 from this base, so index 2 becomes 0x70008. The base is nonzero, which keeps
// the first monitor's handle distinct from the null that means no monitor.
constexpr std::uintptr_t kMonitorBase = 0x70000;

HMONITOR HandleOf(std::size_t index) { return reinterpret_cast<HMONITOR>(kMonitorBase + 4 * index); }

// Reverses HandleOf and refuses whatever it could not have produced: 0x70006 fails the step test,
// and 0x70008 gives index 2, accepted only when count is at least 3. A handle encodes a position,
// so it names whichever monitor holds that place in the current list.
std::optional<std::size_t> IndexOf(HMONITOR monitor, std::size_t count) {
  const auto value = reinterpret_cast<std::uintptr_t>(monitor);
  // The lower bound is tested first because the subtraction is unsigned and would wrap for smaller
  // values.
  if (value < kMonitorBase || (value - kMonitorBase) % 4 != 0) return std::nullopt;
  const std::size_t index = (value - kMonitorBase) / 4;
  return index < count ? std::optional<std::size_t>(index) : std::nullopt;
}

// Index 0 is also the answer for an empty list, so a caller that indexes with the result needs at
// least one monitor.
std::size_t PrimaryIndex(const std::vector<MonitorGeometry>& monitors) {
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    if (monitors[i].primary) return i;
  }
  return 0;
}

// Measures to the nearest pixel inside the rectangle, giving 0 for a point within it. Right and
// bottom are exclusive, hence the +1: with right at 1920, x = 1920 is 1 away, not 0. The squares
// need 64 bits, since a gap of 50000 already squares to 2.5 billion.
long long DistanceSquared(const RECT& rect, POINT point) {
  const long long dx = point.x < rect.left ? rect.left - point.x : (point.x >= rect.right ? point.x - rect.right + 1 : 0);
  const long long dy = point.y < rect.top ? rect.top - point.y : (point.y >= rect.bottom ? point.y - rect.bottom + 1 : 0);
  return dx * dx + dy * dy;
}

// Decides for a point that no monitor claimed. MONITOR_DEFAULTTONULL and unknown flags both end as
// null.
HMONITOR Fallback(const std::vector<MonitorGeometry>& monitors, DWORD flags, POINT near) {
  if (flags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(PrimaryIndex(monitors));
  if (flags != MONITOR_DEFAULTTONEAREST) return nullptr;
  std::size_t best = 0;
  for (std::size_t i = 1; i < monitors.size(); ++i) {
    // The strict comparison leaves a tie with the earlier monitor.
    if (DistanceSquared(monitors[i].monitor, near) < DistanceSquared(monitors[best].monitor, near)) best = i;
  }
  return HandleOf(best);
}

// Needs a non-empty list, because front() seeds the union. Left and top may be negative: monitors
// spanning -1280 to 0 and 0 to 1920 give -1280 to 1920, a width of 3200.
RECT VirtualScreen(const std::vector<MonitorGeometry>& monitors) {
  RECT all = monitors.front().monitor;
  for (const auto& monitor : monitors) UnionRect(&all, &all, &monitor.monitor);
  return all;
}

}  // namespace
}  // namespace win32::detail

using namespace win32::detail;

// Geometry is fetched again on each call, so no cached size can go stale. The list must hold at
// least one monitor even for the constant metrics, as the rectangles are computed before the
// switch.
int GetSystemMetrics(int nIndex) {
  const auto monitors = AllMonitors();
  const auto& primary = monitors[PrimaryIndex(monitors)];
  const RECT screen = primary.monitor;
  const RECT work = primary.work;
  const RECT virtual_screen = VirtualScreen(monitors);
  constexpr int kCaption = 23;
  switch (nIndex) {
    case SM_CXSCREEN: return screen.right - screen.left;
    case SM_CYSCREEN: return screen.bottom - screen.top;
    case SM_CXFULLSCREEN: return work.right - work.left;
    // The client height of a maximised window leaves out the caption: a work area 1040 high gives
    // 1017, while SM_CYMAXIMIZED gives the full 1040.
    case SM_CYFULLSCREEN: return work.bottom - work.top - kCaption;
    case SM_CXMAXIMIZED: return work.right - work.left;
    case SM_CYMAXIMIZED: return work.bottom - work.top;
    case SM_XVIRTUALSCREEN: return virtual_screen.left;
    case SM_YVIRTUALSCREEN: return virtual_screen.top;
    case SM_CXVIRTUALSCREEN: return virtual_screen.right - virtual_screen.left;
    case SM_CYVIRTUALSCREEN: return virtual_screen.bottom - virtual_screen.top;
    case SM_CXMAXTRACK: return virtual_screen.right - virtual_screen.left + 12;
    case SM_CYMAXTRACK: return virtual_screen.bottom - virtual_screen.top + 12;
    case SM_CMONITORS: return static_cast<int>(monitors.size());
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYMENU: return 20;
    case SM_CXMIN: return 136;
    case SM_CYMIN: return 39;
    case SM_CXMINTRACK: return 136;
    case SM_CYMINTRACK: return 39;
    case SM_CXSIZE:
    case SM_CYSIZE: return 22;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXPADDEDBORDER: return 4;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_SWAPBUTTON: return 0;
    // An unknown index sets no error, so callers cannot tell it from a metric that is really 0,
    // such as SM_SWAPBUTTON.
    default: return 0;
  }
}

// Answers two queries and ignores the size and update arguments. The caller's buffer must
// therefore match the action: a RECT for the work area, a UINT for the wheel lines.
BOOL SystemParametersInfoW(UINT uiAction, UINT, PVOID pvParam, UINT) {
  if (pvParam == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  switch (uiAction) {
    case SPI_GETWORKAREA: *static_cast<RECT*>(pvParam) = PrimaryMonitor().work; return TRUE;
    case SPI_GETWHEELSCROLLLINES: *static_cast<UINT*>(pvParam) = 3; return TRUE;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
}

HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags) {
  const auto monitors = AllMonitors();
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    // PtInRect excludes the right and bottom edges, so with monitors side by side at 1920, x =
    // 1920 belongs to the right one. Where monitors overlap, the first in the list wins.
    if (PtInRect(&monitors[i].monitor, pt)) return HandleOf(i);
  }
  return Fallback(monitors, dwFlags, pt);
}

HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags) {
  if (lprc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto monitors = AllMonitors();
  std::optional<std::size_t> best;
  long long best_area = 0;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    RECT common{};
    // An empty rectangle intersects nothing, so it falls through to the centre-point fallback
    // below.
    if (!IntersectRect(&common, lprc, &monitors[i].monitor)) continue;
    const long long area = static_cast<long long>(common.right - common.left) * (common.bottom - common.top);
    // The largest shared area wins and ties stay with the earlier monitor. An 800 by 600 rectangle
    // starting at x = 1500 has 420 columns left of an edge at 1920 and 380 right of it, so the
    // left monitor is chosen.
    if (!best || area > best_area) best = i, best_area = area;
  }
  if (best) return HandleOf(*best);
  const POINT centre{(lprc->left + lprc->right) / 2, (lprc->top + lprc->bottom) / 2};
  return Fallback(monitors, dwFlags, centre);
}

// The rectangle is copied out inside the inner scope, so the window lock is released before the
// monitors are queried. An unknown window gives null whatever dwFlags asks for.
HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags) {
  RECT rect{};
  {
    auto lock = LockWindows();
    const Window* window = FindWindowRecord(hwnd);
    if (window == nullptr) return nullptr;
    // A minimised window belongs where it will be restored.
    rect = IsIconicRecord(*window) ? window->normal_rect : ScreenRect(*window);
  }
  return MonitorFromRect(&rect, dwFlags);
}

BOOL GetMonitorInfoW(HMONITOR hMonitor, LPMONITORINFO lpmi) {
  if (lpmi == nullptr || lpmi->cbSize < sizeof(MONITORINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto monitors = AllMonitors();
  const auto index = IndexOf(hMonitor, monitors.size());
  if (!index) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto& monitor = monitors[*index];
  lpmi->rcMonitor = monitor.monitor;
  lpmi->rcWork = monitor.work;
  lpmi->dwFlags = monitor.primary ? MONITORINFOF_PRIMARY : 0;
  // cbSize tells which structure the caller really passed, so the device name is written only when
  // there is room for it. wcsncpy adds no terminator when the name fills its limit, so the last
  // element is set by hand.
  if (lpmi->cbSize >= sizeof(MONITORINFOEXW)) {
    auto* extended = static_cast<MONITORINFOEXW*>(lpmi);
    std::wcsncpy(extended->szDevice, monitor.device.c_str(), CCHDEVICENAME - 1);
    extended->szDevice[CCHDEVICENAME - 1] = L'\0';
  }
  return TRUE;
}
