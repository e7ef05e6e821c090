// Korvel extension: the display backend's own objects behind the layer's
// handles, for the layers above that draw or embed natively (the kit's
// painter, the engine's web view). Opaque here: only code that knows which
// backend runs may look inside. Both answer null on the headless display.
#pragma once

#include "win32/types.h"

namespace win32 {

// The backend's native object behind a window (null, with
// ERROR_INVALID_WINDOW_HANDLE set, for a window that is not live).
void* NativeWindowHandle(HWND hwnd);

// The surface the paint of this BeginPaint context draws on, until its
// EndPaint (the display opens it at the first ask); null for other contexts
// and when the display has nothing to draw on now. Every backend that draws answers a Cairo
// context (cairo_t*) whose origin is the window's client origin, clipped to
// the area being painted; the painter draws there and the backend shows it.
void* PaintSurface(HDC hdc);

}  // namespace win32
