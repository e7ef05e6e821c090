// What the tab bar asks of the main window.
#pragma once

class CTabBarUI;

class CTabBarCallback {
 public:
  // An item was removed; `nSelIndex` is the selection after the removal.
  virtual void OnTabClosed(CTabBarUI* pBar, int nIndex, int nSelIndex) = 0;
  // An item was selected.
  virtual void OnTabSelected(CTabBarUI* pBar, int nOldIndex, int nNewIndex) = 0;
  // The add button was clicked.
  virtual void OnTabAdd(CTabBarUI* pBar) = 0;
  // An item was double-clicked; `nSelIndex` is the current selection.
  virtual void OnTabDoubleClick(CTabBarUI* pBar, int nSelIndex) = 0;
};
