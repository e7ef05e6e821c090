// A row of equally wide tab items followed by an add button. The bar keeps one
// item selected by colour and reports requests to its listener.
//
// When the items no longer fit at the smallest tab width, the row becomes a
// strip that scrolls by whole tabs: every item keeps the smallest width, only
// the items inside the strip are shown, the add button stays at the bar's
// right end, the wheel over the bar scrolls, and a newly selected item is
// always scrolled into view. Every tab stays reachable however many there are.
#pragma once

#include <vector>

#include "UIlib.h"
#include "ui/tab_bar_callback.h"

class CTabBarUI : public DuiLib::CContainerUI {
 public:
  CTabBarUI();
  ~CTabBarUI() override;

  // CControlUI:
  LPCTSTR GetClass() const override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void Init() override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  // Scrolls the strip with the wheel (not with Ctrl held, which zooms the
  // page); everything else goes the kit's way.
  void DoEvent(DuiLib::TEventUI& event) override;

  void LayoutTabs();
  void SelectTab(DuiLib::CControlUI* pItem);
  void RemoveTab(int nIndex);
  void SetTabText(int nIndex, LPCTSTR pstrText);
  int GetTabIndex(DuiLib::CControlUI* pItem) const;
  // The index of the living tab item with this id, -1 when there is none.
  int GetTabIndexById(UINT_PTR nTabId) const;

  // Appends a tab item at the end (the bar has no other way to gain items).
  void AppendTab(DuiLib::CControlUI* pItem);
  int GetTabCount() const { return static_cast<int>(m_items.size()); }
  DuiLib::CControlUI* GetTabAt(int nIndex) const;
  int GetSelIndex() const { return m_nSelIndex; }
  int GetCurTabWidth() const { return m_nCurTabWidth; }
  // The first item shown while the items overflow the bar; 0 while they fit.
  int GetFirstVisibleTab() const { return m_nFirstVisible; }
  // Moves the strip by nSteps whole tabs (positive: towards the last item).
  // Nothing moves while every item fits.
  void ScrollTabs(int nSteps);
  DuiLib::CButtonUI* GetAddButton() const { return m_pAddBtn; }
  void SetCallback(CTabBarCallback* pCallback) { m_pCallback = pCallback; }

  bool OnAddBtnNotify(void* pParam);
  bool OnTabNotify(void* pParam);

  static const int kAddButtonWidth = 25;

 private:
  // How many items the strip shows at once while the items overflow the bar;
  // 0 while they all fit, and when the bar has no room for even one.
  int OverflowSlots() const;
  // Moves the strip just enough to show the selected item.
  void RevealSelected();

  bool m_bShowAddBtn;
  int m_nTabWidth;
  int m_nMinTabWidth;
  int m_nCurTabWidth;
  int m_nFirstVisible;
  int m_nSelIndex;
  DWORD m_dwSelColor;
  DWORD m_dwNorColor;
  DuiLib::CButtonUI* m_pAddBtn;
  std::vector<DuiLib::CControlUI*> m_items;
  CTabBarCallback* m_pCallback;
};
