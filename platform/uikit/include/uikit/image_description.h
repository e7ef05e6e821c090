// The kit's image descriptions: a plain file name, or key='value' pairs such
// as "file='tab_add.png' source='0,0,25,34' dest='0,0,25,30'".
#pragma once

#include "uikit/dui_string.h"

namespace DuiLib {

struct TDrawInfo {
  CDuiString sFile;            // relative to the skin folder
  RECT rcSource = {0, 0, 0, 0};  // part of the image file; empty: the whole image
  RECT rcDest = {0, 0, 0, 0};    // relative to the control; empty: the whole control
  RECT rcCorner = {0, 0, 0, 0};  // nine-grid corners
  DWORD dwMask = 0;
  BYTE uFade = 255;
  bool bHole = false;
  bool bTiledX = false;
  bool bTiledY = false;
  bool bHasSource = false;
  bool bHasDest = false;
};

// Reads `description` into `info`. Answers false (writing a debug line that
// names the description) when it is malformed or names no file.
bool ParseImageDescription(LPCTSTR description, TDrawInfo& info);

}  // namespace DuiLib
