// A node of a page's document, as the render process sees it.
#pragma once

#include "include/cef_base.h"

class CefDOMNode : public virtual CefBaseRefCounted {
 public:
  // Called to learn whether `that` is the same node.
  virtual bool IsSame(CefRefPtr<CefDOMNode> that) = 0;
  // Called to learn whether the node is an editable form field.
  virtual bool IsEditable() = 0;
  // Called to read the node's name (the tag name for elements).
  virtual CefString GetName() = 0;
};
