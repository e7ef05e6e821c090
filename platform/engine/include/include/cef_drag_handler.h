// Drag and drop into a browser, and the page's draggable regions.
#pragma once

#include <vector>

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_drag_data.h"
#include "include/cef_frame.h"

class CefDragHandler : public virtual CefBaseRefCounted {
 public:
  using DragOperationsMask = cef_drag_operations_mask_t;

  // Called on the UI thread when something is dragged into the page; `mask`
  // holds the allowed operations. True refuses the drag.
  virtual bool OnDragEnter(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefDragData> /*dragData*/,
                           DragOperationsMask /*mask*/) {
    return false;
  }
  // Called on the UI thread when the page's draggable regions change.
  virtual void OnDraggableRegionsChanged(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                         const std::vector<CefDraggableRegion>& /*regions*/) {}
};
