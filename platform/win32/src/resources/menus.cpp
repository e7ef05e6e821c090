// Popup menus: the layer keeps the items, the display backend lets the user
// choose, and only an enabled command of the menu counts as a choice.
#include <windows.h>

#include <map>
#include <mutex>

#include "core/text.h"
#include "resources/menu_table.h"
#include "window/window_ops.h"

namespace win32::detail {
namespace {

struct Menu {
  bool popup = true;
  std::vector<MenuItem> items;
};

// The mutex is not recursive. FindMenu, MakeItem, IsChoosable and Destroy expect the caller to
// hold it, while Create takes it itself.
struct MenuTable {
  std::mutex mutex;
  std::map<HMENU, Menu> menus;
  std::uintptr_t next = 0x60000;
};

MenuTable& Table() {
  static auto* table = new MenuTable;
  return *table;
}

HMENU Create(bool popup) {
  auto& table = Table();
  std::lock_guard lock(table.mutex);
  const auto handle = reinterpret_cast<HMENU>(table.next);
  table.next += 4;
  table.menus[handle].popup = popup;
  return handle;
}

// The pointer may be used only while the lock is held, since another thread could destroy the menu
// afterwards. Adding other menus does not move it, because map nodes stay in place.
Menu* FindMenu(HMENU menu) {
  auto& table = Table();
  auto it = table.menus.find(menu);
  if (it == table.menus.end()) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
  }
  return &it->second;
}

bool MakeItem(UINT flags, UINT_PTR id, LPCWSTR text, MenuItem& item) {
  // MF_BYPOSITION says how the call gave the position and is no property of the item, so it is not
  // stored.
  item.flags = flags & ~MF_BYPOSITION;
  if ((flags & MF_POPUP) != 0) {
    // With MF_POPUP the id argument carries a menu handle, which must exist at this moment. The
    // item keeps only the handle, so the submenu can be destroyed later on its own.
    item.submenu = reinterpret_cast<HMENU>(id);
    if (FindMenu(item.submenu) == nullptr) return false;
  } else {
    item.id = id;
  }
  // For these kinds the text argument is not a string, so it must not be read.
  if ((flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) == 0) item.text = WideOrEmpty(text);
  return true;
}

// Index of the item at `position` (by position or by command), or -1.
int IndexOf(const Menu& menu, UINT position, UINT flags) {
  if ((flags & MF_BYPOSITION) != 0) return position < menu.items.size() ? static_cast<int>(position) : -1;
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    // Looks only at this menu's own items, not inside submenus. Separators are skipped because
    // their id is no command.
    if (item.submenu == nullptr && item.id == position && (item.flags & MF_SEPARATOR) == 0) return static_cast<int>(i);
  }
  return -1;
}

// Searches the menu and its submenus for an enabled command. A grayed or disabled submenu hides
// everything below it: command 7 inside one counts only if it also appears elsewhere. The depth
// limit ends the search when menus contain each other.
bool IsChoosable(HMENU handle, UINT_PTR command, int depth = 0) {
  const Menu* menu = depth > 16 ? nullptr : FindMenu(handle);
  if (menu == nullptr) return false;
  for (const MenuItem& item : menu->items) {
    if ((item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) != 0) continue;
    if (item.submenu != nullptr) {
      if (IsChoosable(item.submenu, command, depth + 1)) return true;
    } else if (item.id == command) {
      return true;
    }
  }
  return false;
}

void Destroy(HMENU handle, int depth = 0) {
  auto& table = Table();
  auto it = table.menus.find(handle);
  if (it == table.menus.end() || depth > 16) return;
  // The items are copied because erasing the menu frees them. Erasing before the descent also
  // means that a menu reached again through a cycle is no longer found, which ends the recursion.
  const auto items = it->second.items;
  table.menus.erase(it);
  for (const MenuItem& item : items) {
    if (item.submenu != nullptr) Destroy(item.submenu, depth + 1);
  }
}

}  // namespace

void ResetMenus() {
  auto& table = Table();
  std::lock_guard lock(table.mutex);
  table.menus.clear();
}

}  // namespace win32::detail

using namespace win32::detail;

HMENU CreatePopupMenu() { return Create(true); }
HMENU CreateMenu() { return Create(false); }

BOOL DestroyMenu(HMENU hMenu) {
  std::lock_guard lock(Table().mutex);
  // Destroy ignores an unknown handle, so this check is what reports the error to the caller.
  if (FindMenu(hMenu) == nullptr) return FALSE;
  Destroy(hMenu);
  return TRUE;
}

BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  // The largest UINT lies past any item count, so InsertMenuW keeps its default place at the end.
  // The lock is left to InsertMenuW.
  return InsertMenuW(hMenu, static_cast<UINT>(-1), uFlags | MF_BYPOSITION, uIDNewItem, lpNewItem);
}

BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  std::lock_guard lock(Table().mutex);
  Menu* menu = FindMenu(hMenu);
  if (menu == nullptr) return FALSE;
  win32::MenuItem item;
  if (!MakeItem(uFlags, uIDNewItem, lpNewItem, item)) return FALSE;
  auto where = menu->items.end();
  if ((uFlags & MF_BYPOSITION) == 0) {
    // By command, the new item goes in front of the match, and a missing command is an error. By
    // position, a value past the end appends: with three items, 1 inserts before the second and 9
    // adds a fourth.
    const int index = IndexOf(*menu, uPosition, uFlags);
    if (index < 0) return FALSE;
    where = menu->items.begin() + index;
  } else if (uPosition < menu->items.size()) {
    where = menu->items.begin() + uPosition;
  }
  menu->items.insert(where, item);
  return TRUE;
}

BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
  std::lock_guard lock(Table().mutex);
  Menu* menu = FindMenu(hMenu);
  if (menu == nullptr) return FALSE;
  const int index = IndexOf(*menu, uPosition, uFlags);
  if (index < 0) return FALSE;
  // A submenu is only detached here; its handle stays valid until it is destroyed.
  menu->items.erase(menu->items.begin() + index);
  return TRUE;
}

int GetMenuItemCount(HMENU hMenu) {
  std::lock_guard lock(Table().mutex);
  const Menu* menu = FindMenu(hMenu);
  return menu == nullptr ? -1 : static_cast<int>(menu->items.size());
}

UINT GetMenuItemID(HMENU hMenu, int nPos) {
  std::lock_guard lock(Table().mutex);
  const Menu* menu = FindMenu(hMenu);
  if (menu == nullptr || nPos < 0 || static_cast<std::size_t>(nPos) >= menu->items.size()) return static_cast<UINT>(-1);
  const win32::MenuItem& item = menu->items[static_cast<std::size_t>(nPos)];
  // A submenu has no command id and gives the same -1 as an error.
  return item.submenu != nullptr ? static_cast<UINT>(-1) : static_cast<UINT>(item.id);
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
  return TrackPopupMenuEx(hMenu, uFlags, x, y, hWnd, nullptr);
}

BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS) {
  {
    std::lock_guard lock(Table().mutex);
    if (FindMenu(hMenu) == nullptr) return FALSE;
  }
  if (!IsLiveWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const bool notify = (uFlags & TPM_NONOTIFY) == 0;
  // The window may fill or change the menu in reply, and those calls take the table's mutex, so it
  // must be free here.
  if (notify) SendMessageW(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), MAKELPARAM(0, FALSE));
  win32::MenuDescription description;
  {
    std::lock_guard lock(Table().mutex);
    // Looked up again because the handler may have destroyed the menu. The items are then copied
    // so the backend can show them without the lock.
    const Menu* menu = FindMenu(hMenu);
    if (menu == nullptr) return FALSE;
    description.menu = hMenu;
    description.items = menu->items;
  }
  UINT_PTR chosen = win32::Display().ShowPopupMenu(description, POINT{x, y}, hwnd, uFlags);
  {
    std::lock_guard lock(Table().mutex);
    // The choice is checked against the menu as it is now, not the copy that was shown, so a
    // command disabled or removed in the meantime counts as no choice.
    if (chosen != 0 && !IsChoosable(hMenu, chosen)) chosen = 0;
  }
  // The command itself is the result here, with 0 for no choice, and no WM_COMMAND is posted.
  if ((uFlags & TPM_RETURNCMD) != 0) return static_cast<BOOL>(chosen);
  if (chosen == 0) return FALSE;
  if (notify) PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return TRUE;
}
