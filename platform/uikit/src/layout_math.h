// Size rules shared by the kit's layouts.
#pragma once

#include "uikit/control.h"

namespace DuiLib::detail {

// Keeps a width or height within the control's min and max.
int ClampWidth(const CControlUI* control, int cx);
int ClampHeight(const CControlUI* control, int cy);

}  // namespace DuiLib::detail

#include <vector>

namespace DuiLib::detail {

// Lays out the visible, non-float controls of `items` one after the other
// inside `inner` (top to bottom when `vertical`, else left to right): fixed
// sizes first, the rest shared equally by the stretching ones (the last one
// takes the remainder), padding and child padding kept free.
void LayoutLinear(const std::vector<CControlUI*>& items, const RECT& inner, int child_padding, bool vertical);

}  // namespace DuiLib::detail
