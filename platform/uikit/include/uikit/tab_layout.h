// CTabLayoutUI: shows one child at a time. The others are hidden with
// SetVisible(false), so their whole subtree hears SetInternVisible(false).
// The first child added while nothing is selected (and not hidden itself)
// becomes the selection; later children start hidden. Removing the selected
// child selects the child that takes its place, or the new last child when
// the last one was removed; -1 when none is left.
#pragma once

#include "uikit/container.h"

namespace DuiLib {

class CTabLayoutUI : public CContainerUI {
 public:
  // --- CControlUI / CContainerUI ---
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;

  bool Add(CControlUI* pControl) override;
  bool AddAt(CControlUI* pControl, int iIndex) override;
  bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
  void RemoveAll() override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  // "selectedid": the index to select (applied once that child exists).
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

  // The selected index, -1 when there is none.
  int GetCurSel() const { return cur_sel_; }
  // Shows child iIndex and hides the others; with bTriggerEvent a window
  // hears "tabselect" (wParam new index, lParam old index). The keyboard
  // focus does not move. False for an index out of range.
  virtual bool SelectItem(int iIndex, bool bTriggerEvent = true);
  virtual bool SelectItem(CControlUI* pControl, bool bTriggerEvent = true);

 private:
  int cur_sel_ = -1;
  int initial_sel_ = -1;  // from the "selectedid" attribute, applied when that child exists
};

}  // namespace DuiLib
