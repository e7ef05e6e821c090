// Readers of attribute values. Each answers false for malformed text and then
// leaves its output untouched, so callers keep their defaults.
#pragma once

#include <vector>

#include "uikit/dui_string.h"

namespace DuiLib {

// "#AARRGGBB", "#RRGGBB" (opaque), "0xAARRGGBB", or the same digits bare.
bool ParseColorValue(LPCTSTR text, DWORD& color);
// A decimal integer, optionally signed, with optional surrounding blanks.
bool ParseIntValue(LPCTSTR text, int& value);
// "true"/"false" (any letter case), "1"/"0".
bool ParseBoolValue(LPCTSTR text, bool& value);
// "l,t,r,b".
bool ParseRectValue(LPCTSTR text, RECT& rc);
// "cx,cy".
bool ParseSizeValue(LPCTSTR text, SIZE& sz);

struct TAttributePair {
  CDuiString sName;
  CDuiString sValue;
};

// Splits `name="value" name='value' ...` into pairs in order. A value may hold
// the other quote kind. Answers false at the first malformed piece; the pairs
// read before it are kept in `pairs`.
bool ParseAttributeList(LPCTSTR list, std::vector<TAttributePair>& pairs);

}  // namespace DuiLib
