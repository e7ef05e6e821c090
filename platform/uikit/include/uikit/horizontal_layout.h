// CHorizontalLayoutUI: children left to right, with the rules of
// CVerticalLayoutUI on the other axis.
#pragma once

#include "uikit/container.h"

namespace DuiLib {

class CHorizontalLayoutUI : public CContainerUI {
 public:
  // --- CControlUI / CContainerUI ---
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  // Lays the children out in the new rectangle.
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};

}  // namespace DuiLib
