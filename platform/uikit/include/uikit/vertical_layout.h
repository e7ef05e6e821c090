// CVerticalLayoutUI: children top to bottom. Children with a fixed height get
// it (within their min/max); the others share the remaining height equally,
// the last of them taking what integer division leaves. Widths are the fixed
// width or the full inner width. Invisible children take no room; float
// children sit at their own offset.
#pragma once

#include "uikit/container.h"

namespace DuiLib {

class CVerticalLayoutUI : public CContainerUI {
 public:
  // --- CControlUI / CContainerUI ---
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  // Lays the children out in the new rectangle.
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};

}  // namespace DuiLib
