// Shell_NotifyIconW: the layer checks and merges, the backend shows.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstddef>
#include <mutex>

#include "display/tray_state.h"

namespace win32::detail {
namespace {

// The mutex guards icons; code that needs them after unlocking works on a copy.
struct Tray {
  std::mutex mutex;
  std::vector<TrayIcon> icons;
};

Tray& TheTray() {
  // Allocated once and never deleted, so the tray stays usable while static objects are destroyed
  // at exit.
  static auto* tray = new Tray;
  return *tray;
}

// Whether the caller's cbSize covers `member`.
template <typename Member>
bool Covers(const NOTIFYICONDATAW& data, std::size_t offset, const Member&) {
  // A field counts only when cbSize reaches its last byte, which keeps reads inside a shorter
  // structure. The member argument serves only to deduce the size.
  return data.cbSize >= offset + sizeof(Member);
}

// Fields whose flag is absent keep their value, so a modify with only NIF_TIP leaves the icon and
// callback message alone.
void Merge(TrayIcon& icon, const NOTIFYICONDATAW& data) {
  if ((data.uFlags & NIF_MESSAGE) != 0) icon.callback_message = data.uCallbackMessage;
  if ((data.uFlags & NIF_ICON) != 0) icon.icon = data.hIcon;
  if ((data.uFlags & NIF_TIP) != 0) {
    // The search stops at the array's end, so a tip without a terminator is taken whole.
    const auto end = std::find(std::begin(data.szTip), std::end(data.szTip), L'\0');
    icon.tip.assign(std::begin(data.szTip), end);
  }
  // The mask selects which state bits count: mask NIS_HIDDEN with state 0 shows the icon, while
  // mask 0 changes nothing.
  if ((data.uFlags & NIF_STATE) != 0 && Covers(data, offsetof(NOTIFYICONDATAW, dwStateMask), data.dwStateMask) &&
      (data.dwStateMask & NIS_HIDDEN) != 0) {
    icon.hidden = (data.dwState & NIS_HIDDEN) != 0;
  }
}

}  // namespace

std::vector<TrayIcon> TrayIconsNow() {
  auto& tray = TheTray();
  std::lock_guard lock(tray.mutex);
  return tray.icons;
}

void ClearTray() {
  auto& tray = TheTray();
  std::lock_guard lock(tray.mutex);
  tray.icons.clear();
}

}  // namespace win32::detail

using namespace win32::detail;

BOOL Shell_NotifyIconW(DWORD dwMessage, PNOTIFYICONDATAW lpData) {
  if (lpData == nullptr || !Covers(*lpData, offsetof(NOTIFYICONDATAW, szTip), lpData->szTip)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Checked before the tray mutex is taken, so this window query does not run under it.
  const bool window_ok = dwMessage != NIM_ADD || IsWindow(lpData->hWnd);
  auto& tray = TheTray();
  std::unique_lock lock(tray.mutex);
  // An icon's identity is the window and id together; the same id may recur under another window.
  auto it = std::find_if(tray.icons.begin(), tray.icons.end(), [&](const win32::TrayIcon& icon) {
    return icon.hwnd == lpData->hWnd && icon.id == lpData->uID;
  });
  const bool exists = it != tray.icons.end();
  switch (dwMessage) {
    case NIM_ADD: {
      if (exists || !window_ok) return FALSE;
      win32::TrayIcon icon;
      icon.hwnd = lpData->hWnd;
      icon.id = lpData->uID;
      Merge(icon, *lpData);
      tray.icons.push_back(icon);
      // The mutex is not recursive, so it is released before the backend call; a backend that
      // reads the tray from there would otherwise deadlock.
      lock.unlock();
      return win32::Display().TrayIconAdded(icon) ? TRUE : FALSE;
    }
    case NIM_MODIFY: {
      if (!exists) return FALSE;
      Merge(*it, *lpData);
      // Copied while still locked, because another thread may add or erase icons after the unlock
      // and invalidate the iterator.
      const win32::TrayIcon icon = *it;
      lock.unlock();
      return win32::Display().TrayIconModified(icon) ? TRUE : FALSE;
    }
    case NIM_DELETE: {
      if (!exists) return FALSE;
      tray.icons.erase(it);
      lock.unlock();
      return win32::Display().TrayIconRemoved(lpData->hWnd, lpData->uID) ? TRUE : FALSE;
    }
    case NIM_SETFOCUS:
    case NIM_SETVERSION: return exists ? TRUE : FALSE;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
}

HRESULT Shell_NotifyIconGetRect(const NOTIFYICONIDENTIFIER* identifier, RECT* iconLocation) {
  if (identifier == nullptr || iconLocation == nullptr || identifier->cbSize < sizeof(NOTIFYICONIDENTIFIER)) {
    return E_INVALIDARG;
  }
  const std::vector<win32::TrayIcon> icons = TrayIconsNow();
  const bool known = std::any_of(icons.begin(), icons.end(), [&](const win32::TrayIcon& icon) {
    return icon.hwnd == identifier->hWnd && icon.id == identifier->uID;
  });
  // The backend fills a local rectangle, so the caller's is untouched on failure.
  RECT where{};
  if (!known || !win32::Display().TrayIconShown(identifier->hWnd, identifier->uID, where)) return E_FAIL;
  *iconLocation = where;
  return S_OK;
}
