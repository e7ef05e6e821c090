/*
 * Places child controls from left to right, leaving the arithmetic to LayoutLinear and positioning
 * floating children separately.
 */
#include "uikit/horizontal_layout.h"

#include "layout_math.h"

namespace DuiLib {

LPCTSTR CHorizontalLayoutUI::GetClass() const { return _T("HorizontalLayoutUI"); }

LPVOID CHorizontalLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && _tcscmp(pstrName, DUI_CTR_HORIZONTALLAYOUT) == 0) {
    return this;
  }
  return CContainerUI::GetInterface(pstrName);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  for (CControlUI* item : items_) {
    if (item->IsVisible() && item->IsFloat()) {
      SetFloatPos(item);
    }
  }
  // LayoutLinear skips floating and hidden items, so the floats placed above are not moved again;
  // false selects the horizontal axis.
  detail::LayoutLinear(items_, GetInnerRect(), child_padding_, false);
}

}  // namespace DuiLib
