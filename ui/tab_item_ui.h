// One tab of the tab bar: its text, and a close button at its right end. It
// reports clicks, double clicks and the close button to the bar as the
// notifications "TabItemClick", "TabItemDbClick" and "TabItemClose", with the
// bar as sender, its tab id in wParam and itself in lParam.
#pragma once

#include "UIlib.h"

class CTabItemUI : public DuiLib::CContainerUI {
 public:
  explicit CTabItemUI(DuiLib::CControlUI* pBar);

  // CControlUI:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void DoInit() override;

  DuiLib::CButtonUI* GetCloseButton() const { return m_pCloseBtn; }
  // Unique for the life of the process, unlike the item's address, which a
  // later tab may reuse while a report of this one is still queued.
  UINT_PTR GetTabId() const { return m_nTabId; }

  static const int kCloseButtonSize = 16;

 private:
  bool OnCloseBtnNotify(void* pParam);
  void Report(LPCTSTR pstrType, bool bAsync);

  UINT_PTR m_nTabId;
  DuiLib::CControlUI* m_pBar;
  DuiLib::CButtonUI* m_pCloseBtn;
};
