/*
 * Places a container's items after the base class has taken the new rectangle: each visible
 * floating item goes through SetFloatPos, then the whole item list goes to LayoutLinear with the
 * inner rectangle and padding.
 */
#include "uikit/vertical_layout.h"

#include "layout_math.h"

namespace DuiLib {

LPCTSTR CVerticalLayoutUI::GetClass() const { return _T("VerticalLayoutUI"); }

LPVOID CVerticalLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && _tcscmp(pstrName, DUI_CTR_VERTICALLAYOUT) == 0) {
    return this;
  }
  return CContainerUI::GetInterface(pstrName);
}

void CVerticalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  for (CControlUI* item : items_) {
    if (item->IsVisible() && item->IsFloat()) {
      SetFloatPos(item);
    }
  }
  detail::LayoutLinear(items_, GetInnerRect(), child_padding_, true);
}

}  // namespace DuiLib
