// The engine's context-menu model: an ordered list of items, thread-safe.
#pragma once

#include <mutex>
#include <vector>

#include "include/cef_menu_model.h"

namespace engine {

// Items are addressed by command id or by position. Positions shift when something is inserted or
// removed before them; ids do not, but nothing forces them to be unique, and by-id calls act on
// the first match.
class MenuModelImpl : public CefMenuModel {
 public:
  explicit MenuModelImpl(bool is_sub_menu = false) : is_sub_menu_(is_sub_menu) {}

  // CefMenuModel:
  bool IsSubMenu() override { return is_sub_menu_; }
  bool Clear() override;
  int GetCount() override;
  bool AddSeparator() override;
  bool AddItem(int command_id, const CefString& label) override;
  bool AddCheckItem(int command_id, const CefString& label) override;
  bool AddRadioItem(int command_id, const CefString& label, int group_id) override;
  CefRefPtr<CefMenuModel> AddSubMenu(int command_id, const CefString& label) override;
  bool InsertSeparatorAt(int index) override;
  bool InsertItemAt(int index, int command_id, const CefString& label) override;
  bool InsertCheckItemAt(int index, int command_id, const CefString& label) override;
  bool InsertRadioItemAt(int index, int command_id, const CefString& label, int group_id) override;
  // Answers the new, empty submenu for the caller to fill, or null when the index is out of range.
  CefRefPtr<CefMenuModel> InsertSubMenuAt(int index, int command_id, const CefString& label) override;
  bool Remove(int command_id) override;
  bool RemoveAt(int index) override;
  int GetIndexOf(int command_id) override;
  int GetCommandIdAt(int index) override;
  bool SetCommandIdAt(int index, int command_id) override;
  CefString GetLabel(int command_id) override;
  CefString GetLabelAt(int index) override;
  bool SetLabel(int command_id, const CefString& label) override;
  bool SetLabelAt(int index, const CefString& label) override;
  MenuItemType GetType(int command_id) override;
  MenuItemType GetTypeAt(int index) override;
  int GetGroupId(int command_id) override;
  int GetGroupIdAt(int index) override;
  bool SetGroupId(int command_id, int group_id) override;
  bool SetGroupIdAt(int index, int group_id) override;
  CefRefPtr<CefMenuModel> GetSubMenu(int command_id) override;
  CefRefPtr<CefMenuModel> GetSubMenuAt(int index) override;
  bool IsVisible(int command_id) override;
  bool IsVisibleAt(int index) override;
  bool SetVisible(int command_id, bool visible) override;
  bool SetVisibleAt(int index, bool visible) override;
  bool IsEnabled(int command_id) override;
  bool IsEnabledAt(int index) override;
  bool SetEnabled(int command_id, bool enabled) override;
  bool SetEnabledAt(int index, bool enabled) override;
  bool IsChecked(int command_id) override;
  bool IsCheckedAt(int index) override;
  bool SetChecked(int command_id, bool checked) override;
  bool SetCheckedAt(int index, bool checked) override;

 private:
  // One menu entry. The defaults are what MakeItem() leaves in place for visible, enabled and
  // checked.
  struct Item {
    cef_menu_item_type_t type = MENUITEMTYPE_NONE;
    int command_id = -1;
    CefString label;
    // Stored and returned as given; no other field depends on it.
    int group_id = -1;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    // Set only for items of the submenu type. The reference keeps the child model alive as long as
    // the item exists.
    CefRefPtr<CefMenuModel> sub_menu;
  };

  // Touches no shared state, so it needs no lock.
  static Item MakeItem(cef_menu_item_type_t type, int command_id, const CefString& label, int group_id = -1);
  // Both answer null when absent; call with `mutex_` held.
  Item* ByIdLocked(int command_id);
  Item* AtLocked(int index);
  // Needs `mutex_` held as well; false when the index lies outside 0 to the current size.
  bool InsertLocked(int index, Item item);

  // Fixed at construction, which is why IsSubMenu() can read it without the lock.
  const bool is_sub_menu_;
  // Guards items_. It is not recursive, so code holding it must use the "Locked" helpers and not
  // the public methods.
  std::mutex mutex_;
  // In display order; an item's index is its position here.
  std::vector<Item> items_;

  IMPLEMENT_REFCOUNTING(MenuModelImpl);
};

}  // namespace engine
