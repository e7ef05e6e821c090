// A row of equally wide tab items followed by an add button. The bar keeps one
// item selected by colour and reports requests to its listener.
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
  DuiLib::CButtonUI* GetAddButton() const { return m_pAddBtn; }
  void SetCallback(CTabBarCallback* pCallback) { m_pCallback = pCallback; }

  bool OnAddBtnNotify(void* pParam);
  bool OnTabNotify(void* pParam);

  static const int kAddButtonWidth = 25;

 private:
  bool m_bShowAddBtn;
  int m_nTabWidth;
  int m_nMinTabWidth;
  int m_nCurTabWidth;
  int m_nSelIndex;
  DWORD m_dwSelColor;
  DWORD m_dwNorColor;
  DuiLib::CButtonUI* m_pAddBtn;
  std::vector<DuiLib::CControlUI*> m_items;
  CTabBarCallback* m_pCallback;
};
