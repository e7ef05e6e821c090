// CDialogBuilder: builds a control tree from skin markup.
//
// The root element is either "Window" (its attributes go to the paint
// manager, when one is given; its "Font", "Default" and "Image" children are
// settings — fonts fill the manager's font table, defaults its attribute
// lists — and its first control element becomes the root control) or a control
// element itself. Element names of the kit (Control, Container,
// VerticalLayout, HorizontalLayout, TabLayout, Label, Text, Button, Option,
// Edit) create kit controls; every other name is offered, exactly as
// written, to the callback, and an element nobody creates is skipped with
// its subtree (with a debug line). Attributes go to SetAttribute in document
// order, then the children are built and added in document order, then the
// control is added to its parent.
#pragma once

#include "uikit/control.h"
#include "uikit/markup.h"

namespace DuiLib {

class CDialogBuilder {
 public:
  CDialogBuilder();
  ~CDialogBuilder();

  // `xml` is markup text when it starts with '<', else a file name relative
  // to the skin folder. With a manager, the window settings go to it; the
  // controls are not attached (CPaintManagerUI::AttachDialog does that).
  // With a parent container, every top-level control is added to it.
  // Answers the root control, or null when nothing could be built (missing
  // or malformed skin: a debug line says why).
  CControlUI* Create(STRINGorID xml, LPCTSTR type = nullptr, IDialogBuilderCallback* pCallback = nullptr,
                     CPaintManagerUI* pManager = nullptr, CControlUI* pParent = nullptr);
  // Builds again from the markup already loaded.
  CControlUI* Create(IDialogBuilderCallback* pCallback = nullptr, CPaintManagerUI* pManager = nullptr,
                     CControlUI* pParent = nullptr);

  CMarkup* GetMarkup() { return &markup_; }

 private:
  CMarkup markup_;
  IDialogBuilderCallback* callback_ = nullptr;
};

}  // namespace DuiLib
