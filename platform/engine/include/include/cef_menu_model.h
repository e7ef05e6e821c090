// The items of a context menu, which the embedder may edit before it shows.
// Items are addressed by command id (the first item with that id) or by
// index; separators have the command id -1.
#pragma once

#include "include/cef_base.h"
#include "include/internal/cef_browser_enums.h"

class CefMenuModel : public virtual CefBaseRefCounted {
 public:
  using MenuItemType = cef_menu_item_type_t;

  // A new, empty menu.
  static CefRefPtr<CefMenuModel> CreateMenuModel();

  // Called to learn whether this menu hangs below another item.
  virtual bool IsSubMenu() = 0;
  // Called to remove every item.
  virtual bool Clear() = 0;
  // Called to count the items (separators included).
  virtual int GetCount() = 0;
  // Called to append items; false when the item cannot be added.
  virtual bool AddSeparator() = 0;
  virtual bool AddItem(int command_id, const CefString& label) = 0;
  virtual bool AddCheckItem(int command_id, const CefString& label) = 0;
  virtual bool AddRadioItem(int command_id, const CefString& label, int group_id) = 0;
  virtual CefRefPtr<CefMenuModel> AddSubMenu(int command_id, const CefString& label) = 0;
  // Called to insert items before `index` (GetCount() appends).
  virtual bool InsertSeparatorAt(int index) = 0;
  virtual bool InsertItemAt(int index, int command_id, const CefString& label) = 0;
  virtual bool InsertCheckItemAt(int index, int command_id, const CefString& label) = 0;
  virtual bool InsertRadioItemAt(int index, int command_id, const CefString& label, int group_id) = 0;
  virtual CefRefPtr<CefMenuModel> InsertSubMenuAt(int index, int command_id, const CefString& label) = 0;
  // Called to remove an item; false when there is none.
  virtual bool Remove(int command_id) = 0;
  virtual bool RemoveAt(int index) = 0;
  // Called to find an item's index (-1 when absent).
  virtual int GetIndexOf(int command_id) = 0;
  // Called to read or change an item's command id.
  virtual int GetCommandIdAt(int index) = 0;
  virtual bool SetCommandIdAt(int index, int command_id) = 0;
  // Called to read or change labels.
  virtual CefString GetLabel(int command_id) = 0;
  virtual CefString GetLabelAt(int index) = 0;
  virtual bool SetLabel(int command_id, const CefString& label) = 0;
  virtual bool SetLabelAt(int index, const CefString& label) = 0;
  // Called to learn an item's type (MENUITEMTYPE_NONE when absent).
  virtual MenuItemType GetType(int command_id) = 0;
  virtual MenuItemType GetTypeAt(int index) = 0;
  // Called to read or change the radio group of an item (-1 when absent).
  virtual int GetGroupId(int command_id) = 0;
  virtual int GetGroupIdAt(int index) = 0;
  virtual bool SetGroupId(int command_id, int group_id) = 0;
  virtual bool SetGroupIdAt(int index, int group_id) = 0;
  // Called to get the menu below a sub-menu item (null for other items).
  virtual CefRefPtr<CefMenuModel> GetSubMenu(int command_id) = 0;
  virtual CefRefPtr<CefMenuModel> GetSubMenuAt(int index) = 0;
  // Called to read or change visibility, enabled state and check marks.
  virtual bool IsVisible(int command_id) = 0;
  virtual bool IsVisibleAt(int index) = 0;
  virtual bool SetVisible(int command_id, bool visible) = 0;
  virtual bool SetVisibleAt(int index, bool visible) = 0;
  virtual bool IsEnabled(int command_id) = 0;
  virtual bool IsEnabledAt(int index) = 0;
  virtual bool SetEnabled(int command_id, bool enabled) = 0;
  virtual bool SetEnabledAt(int index, bool enabled) = 0;
  virtual bool IsChecked(int command_id) = 0;
  virtual bool IsCheckedAt(int index) = 0;
  virtual bool SetChecked(int command_id, bool checked) = 0;
  virtual bool SetCheckedAt(int index, bool checked) = 0;
};
