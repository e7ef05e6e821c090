// A font of a kit window's font table, as the skin's <Font> entries describe
// it. Controls refer to fonts by index; the painter turns the entry into the
// display's font.
#pragma once

#include "uikit/dui_string.h"

namespace DuiLib {

struct TFontInfo {
  CDuiString sFontName = L"Sans";
  int iSize = 12;  // pixels, as the skin writes it
  bool bBold = false;
  bool bUnderline = false;
  bool bItalic = false;
};

}  // namespace DuiLib
