/*
 * Supplies search callbacks that return the control itself on a match and null otherwise, and size
 * limits for the layouts.
 */
#include "find_procs.h"

#include "layout_math.h"

namespace DuiLib::detail {

CControlUI* CALLBACK FindControlByName(CControlUI* pThis, LPVOID pData) {
  const auto* name = static_cast<LPCTSTR>(pData);
  return name != nullptr && pThis->GetName() == name ? pThis : nullptr;
}

CControlUI* CALLBACK FindControlAny(CControlUI* pThis, LPVOID) { return pThis; }

int ClampWidth(const CControlUI* control, int cx) {
  if (cx < control->GetMinWidth()) cx = control->GetMinWidth();
  // The maximum is applied last, so it wins over a larger minimum: min 50 and max 30 give 30.
  if (cx > control->GetMaxWidth()) cx = control->GetMaxWidth();
  return cx < 0 ? 0 : cx;
}

int ClampHeight(const CControlUI* control, int cy) {
  if (cy < control->GetMinHeight()) cy = control->GetMinHeight();
  if (cy > control->GetMaxHeight()) cy = control->GetMaxHeight();
  return cy < 0 ? 0 : cy;
}

}  // namespace DuiLib::detail
