/*
 * Keeps a menu as a vector of items whose order is the menu's order. Each operation locks the
 * mutex, finds its item by command id or by index through a "Locked" helper, and then reads or
 * changes it before unlocking. The Add calls are inserts at the end, and insertions of every kind
 * go through InsertLocked(), which checks the index. Failure is reported by false, null, -1 or
 * another neutral value, not by an exception. A submenu is a separate model with its own mutex.
 */
#include "shared/menu_model_impl.h"

#include <algorithm>
#include <utility>

namespace engine {

// Linear search that stops at the first match, so of two items with one id only the earlier is
// reachable by id. The pointer goes into the vector: an insert or erase can invalidate it, so it
// must not outlive the lock.
MenuModelImpl::Item* MenuModelImpl::ByIdLocked(int command_id) {
  auto it = std::find_if(items_.begin(), items_.end(),
                         [command_id](const Item& item) { return item.command_id == command_id; });
  return it == items_.end() ? nullptr : &*it;
}

// The sign is tested before the cast to size_t, which would turn -1 into a huge index.
MenuModelImpl::Item* MenuModelImpl::AtLocked(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
  return &items_[static_cast<size_t>(index)];
}

// Visibility, enabling and the check mark keep the defaults of Item: visible, enabled, unchecked.
MenuModelImpl::Item MenuModelImpl::MakeItem(cef_menu_item_type_t type, int command_id, const CefString& label,
                                            int group_id) {
  Item item;
  item.type = type;
  item.command_id = command_id;
  item.label = label;
  item.group_id = group_id;
  return item;
}

// An index equal to the size is allowed and appends: with 3 items, 0 to 3 are accepted, while 4
// and -1 are refused and leave the list as it was.
bool MenuModelImpl::InsertLocked(int index, Item item) {
  if (index < 0 || index > static_cast<int>(items_.size())) return false;
  items_.insert(items_.begin() + index, std::move(item));
  return true;
}

// Drops the list's references to submenus; a submenu someone else still holds lives on.
bool MenuModelImpl::Clear() {
  std::lock_guard lock(mutex_);
  items_.clear();
  return true;
}

int MenuModelImpl::GetCount() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(items_.size());
}

// GetCount() locks and unlocks by itself before the insert locks again. Holding the mutex across
// both calls would deadlock, as it is not recursive.
bool MenuModelImpl::AddSeparator() { return InsertSeparatorAt(GetCount()); }

// The size is read under the same lock as the insert, so the index is the end of the list even
// with other threads adding items.
bool MenuModelImpl::AddItem(int command_id, const CefString& label) {
  std::lock_guard lock(mutex_);
  return InsertLocked(static_cast<int>(items_.size()), MakeItem(MENUITEMTYPE_COMMAND, command_id, label));
}

bool MenuModelImpl::AddCheckItem(int command_id, const CefString& label) {
  std::lock_guard lock(mutex_);
  return InsertLocked(static_cast<int>(items_.size()), MakeItem(MENUITEMTYPE_CHECK, command_id, label));
}

bool MenuModelImpl::AddRadioItem(int command_id, const CefString& label, int group_id) {
  std::lock_guard lock(mutex_);
  return InsertLocked(static_cast<int>(items_.size()), MakeItem(MENUITEMTYPE_RADIO, command_id, label, group_id));
}

CefRefPtr<CefMenuModel> MenuModelImpl::AddSubMenu(int command_id, const CefString& label) {
  return InsertSubMenuAt(GetCount(), command_id, label);
}

// Separators carry the id -1, the same value that lookups use for "none", so an id of -1 does not
// tell a separator from a missing item.
bool MenuModelImpl::InsertSeparatorAt(int index) {
  std::lock_guard lock(mutex_);
  return InsertLocked(index, MakeItem(MENUITEMTYPE_SEPARATOR, -1, CefString()));
}

bool MenuModelImpl::InsertItemAt(int index, int command_id, const CefString& label) {
  std::lock_guard lock(mutex_);
  return InsertLocked(index, MakeItem(MENUITEMTYPE_COMMAND, command_id, label));
}

bool MenuModelImpl::InsertCheckItemAt(int index, int command_id, const CefString& label) {
  std::lock_guard lock(mutex_);
  return InsertLocked(index, MakeItem(MENUITEMTYPE_CHECK, command_id, label));
}

bool MenuModelImpl::InsertRadioItemAt(int index, int command_id, const CefString& label, int group_id) {
  std::lock_guard lock(mutex_);
  return InsertLocked(index, MakeItem(MENUITEMTYPE_RADIO, command_id, label, group_id));
}

// The submenu is built before locking, which keeps the lock short. If the index is refused the
// caller gets null, and the new model is freed with its last reference.
CefRefPtr<CefMenuModel> MenuModelImpl::InsertSubMenuAt(int index, int command_id, const CefString& label) {
  CefRefPtr<CefMenuModel> sub_menu = new MenuModelImpl(/*is_sub_menu=*/true);
  Item item = MakeItem(MENUITEMTYPE_SUBMENU, command_id, label);
  item.sub_menu = sub_menu;
  std::lock_guard lock(mutex_);
  return InsertLocked(index, std::move(item)) ? sub_menu : nullptr;
}

// Removes the first item with this id; a duplicate further on stays and becomes the one found by
// id. It searches by iterator because erase() needs one.
bool MenuModelImpl::Remove(int command_id) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(items_.begin(), items_.end(),
                         [command_id](const Item& item) { return item.command_id == command_id; });
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

// AtLocked() serves as the range check, so the iterator arithmetic below stays inside the list.
bool MenuModelImpl::RemoveAt(int index) {
  std::lock_guard lock(mutex_);
  if (!AtLocked(index)) return false;
  items_.erase(items_.begin() + index);
  return true;
}

// Items lie contiguously in the vector, so subtracting its start from the item's address gives the
// index: the third item yields 2.
int MenuModelImpl::GetIndexOf(int command_id) {
  std::lock_guard lock(mutex_);
  Item* item = ByIdLocked(command_id);
  return item ? static_cast<int>(item - items_.data()) : -1;
}

int MenuModelImpl::GetCommandIdAt(int index) {
  std::lock_guard lock(mutex_);
  Item* item = AtLocked(index);
  return item ? item->command_id : -1;
}

// Separators are refused and keep their -1. The new id is not compared with those of other items,
// so it may repeat one.
bool MenuModelImpl::SetCommandIdAt(int index, int command_id) {
  std::lock_guard lock(mutex_);
  Item* item = AtLocked(index);
  if (!item || item->type == MENUITEMTYPE_SEPARATOR) return false;
  item->command_id = command_id;
  return true;
}

// The by-id and by-index accessors share their bodies through these two.
#define KORVEL_MENU_GET(finder, key, field, fallback) \
  std::lock_guard lock(mutex_);                      \
  Item* item = finder(key);                          \
  return item ? item->field : fallback
// Finder and write share one lock, which keeps the item pointer valid between them. The macro
// holds the whole method body, including its returns, and answers false when no item is found.
#define KORVEL_MENU_SET(finder, key, field, value) \
  std::lock_guard lock(mutex_);                    \
  Item* item = finder(key);                        \
  if (!item) return false;                         \
  item->field = value;                             \
  return true

// An empty label can mean a missing item as well as an item without text, as a separator has.
CefString MenuModelImpl::GetLabel(int command_id) { KORVEL_MENU_GET(ByIdLocked, command_id, label, CefString()); }
CefString MenuModelImpl::GetLabelAt(int index) { KORVEL_MENU_GET(AtLocked, index, label, CefString()); }
bool MenuModelImpl::SetLabel(int command_id, const CefString& label) {
  KORVEL_MENU_SET(ByIdLocked, command_id, label, label);
}
bool MenuModelImpl::SetLabelAt(int index, const CefString& label) { KORVEL_MENU_SET(AtLocked, index, label, label); }

// MENUITEMTYPE_NONE stands for a missing item; the items added through this class get another
// type.
CefMenuModel::MenuItemType MenuModelImpl::GetType(int command_id) {
  KORVEL_MENU_GET(ByIdLocked, command_id, type, MENUITEMTYPE_NONE);
}
CefMenuModel::MenuItemType MenuModelImpl::GetTypeAt(int index) {
  KORVEL_MENU_GET(AtLocked, index, type, MENUITEMTYPE_NONE);
}

// -1 comes back for a missing item and also for one added without a group, since MakeItem()
// defaults to it.
int MenuModelImpl::GetGroupId(int command_id) { KORVEL_MENU_GET(ByIdLocked, command_id, group_id, -1); }
int MenuModelImpl::GetGroupIdAt(int index) { KORVEL_MENU_GET(AtLocked, index, group_id, -1); }
bool MenuModelImpl::SetGroupId(int command_id, int group_id) {
  KORVEL_MENU_SET(ByIdLocked, command_id, group_id, group_id);
}
bool MenuModelImpl::SetGroupIdAt(int index, int group_id) { KORVEL_MENU_SET(AtLocked, index, group_id, group_id); }

// Null both for a missing item and for one that is not a submenu. Otherwise the caller shares the
// live model: edits to it show in this menu.
CefRefPtr<CefMenuModel> MenuModelImpl::GetSubMenu(int command_id) {
  KORVEL_MENU_GET(ByIdLocked, command_id, sub_menu, nullptr);
}
CefRefPtr<CefMenuModel> MenuModelImpl::GetSubMenuAt(int index) { KORVEL_MENU_GET(AtLocked, index, sub_menu, nullptr); }

// A missing item counts as invisible, although a new item starts out visible.
bool MenuModelImpl::IsVisible(int command_id) { KORVEL_MENU_GET(ByIdLocked, command_id, visible, false); }
bool MenuModelImpl::IsVisibleAt(int index) { KORVEL_MENU_GET(AtLocked, index, visible, false); }
bool MenuModelImpl::SetVisible(int command_id, bool visible) {
  KORVEL_MENU_SET(ByIdLocked, command_id, visible, visible);
}
bool MenuModelImpl::SetVisibleAt(int index, bool visible) { KORVEL_MENU_SET(AtLocked, index, visible, visible); }

bool MenuModelImpl::IsEnabled(int command_id) { KORVEL_MENU_GET(ByIdLocked, command_id, enabled, false); }
bool MenuModelImpl::IsEnabledAt(int index) { KORVEL_MENU_GET(AtLocked, index, enabled, false); }
bool MenuModelImpl::SetEnabled(int command_id, bool enabled) {
  KORVEL_MENU_SET(ByIdLocked, command_id, enabled, enabled);
}
bool MenuModelImpl::SetEnabledAt(int index, bool enabled) { KORVEL_MENU_SET(AtLocked, index, enabled, enabled); }

// Neither the type nor the radio group is consulted: setting the mark changes this one item and
// leaves the rest of its group as they were.
bool MenuModelImpl::IsChecked(int command_id) { KORVEL_MENU_GET(ByIdLocked, command_id, checked, false); }
bool MenuModelImpl::IsCheckedAt(int index) { KORVEL_MENU_GET(AtLocked, index, checked, false); }
bool MenuModelImpl::SetChecked(int command_id, bool checked) {
  KORVEL_MENU_SET(ByIdLocked, command_id, checked, checked);
}
bool MenuModelImpl::SetCheckedAt(int index, bool checked) { KORVEL_MENU_SET(AtLocked, index, checked, checked); }

#undef KORVEL_MENU_GET
#undef KORVEL_MENU_SET

}  // namespace engine

// Models made here are top-level; those for submenus come from InsertSubMenuAt().
CefRefPtr<CefMenuModel> CefMenuModel::CreateMenuModel() { return new engine::MenuModelImpl(); }
