// Painting of browsers without a window of their own.
#pragma once

#include <vector>

#include "include/cef_base.h"
#include "include/cef_browser.h"

class CefRenderHandler : public virtual CefBaseRefCounted {
 public:
  using PaintElementType = cef_paint_element_type_t;
  using RectList = std::vector<CefRect>;

  // Called on the UI thread to get the view's rectangle in screen coordinates;
  // false when unknown.
  virtual bool GetRootScreenRect(CefRefPtr<CefBrowser> /*browser*/, CefRect& /*rect*/) { return false; }
  // Called on the UI thread to get the view's rectangle relative to the screen
  // origin; a rectangle of at least 1x1 is required.
  virtual void GetViewRect(CefRefPtr<CefBrowser> /*browser*/, CefRect& rect) { rect = CefRect(0, 0, 1, 1); }
  // Called on the UI thread to turn view coordinates into screen coordinates.
  virtual bool GetScreenPoint(CefRefPtr<CefBrowser> /*browser*/, int /*viewX*/, int /*viewY*/, int& /*screenX*/,
                              int& /*screenY*/) {
    return false;
  }
  // Called on the UI thread when a popup widget shows or hides.
  virtual void OnPopupShow(CefRefPtr<CefBrowser> /*browser*/, bool /*show*/) {}
  // Called on the UI thread with the popup widget's rectangle.
  virtual void OnPopupSize(CefRefPtr<CefBrowser> /*browser*/, const CefRect& /*rect*/) {}
  // Called on the UI thread with a freshly painted BGRA buffer.
  virtual void OnPaint(CefRefPtr<CefBrowser> /*browser*/, PaintElementType /*type*/, const RectList& /*dirtyRects*/,
                       const void* /*buffer*/, int /*width*/, int /*height*/) {}
};
