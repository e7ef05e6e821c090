// The decoded pixels of the skin's image files, shared by every window of
// the process: each file is read and decoded once, at its first paint.
#pragma once

#include <cairo.h>

#include "uikit/dui_string.h"

namespace DuiLib::painters {

// The image at `path` (a Windows path) as a Cairo image surface owned by the
// cache, alive until the process ends; null when the file cannot be read or
// is not a PNG (reported once on the debug output).
cairo_surface_t* DecodedImage(const CDuiString& path);

}  // namespace DuiLib::painters
