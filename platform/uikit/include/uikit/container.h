// CContainerUI: a control that owns an ordered list of children. It deletes
// them when it is destroyed and when they are removed (unless told not to).
// A plain container stacks its children: each visible, non-float child
// covers the container's area less the inset and the child's padding (a
// fixed width or height is kept, from the top-left corner). Float children
// sit at their fixed offset from the container's top-left corner.
#pragma once

#include <vector>

#include "uikit/control.h"

namespace DuiLib {

class CContainerUI : public CControlUI {
 public:
  CContainerUI();
  // Deletes the children (when auto-destroy is on).
  ~CContainerUI() override;

  // --- CControlUI (identity) ---
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;

  CControlUI* GetItemAt(int iIndex) const;
  // -1 when pControl is not a child.
  int GetItemIndex(CControlUI* pControl) const;
  // Moves a child to another position; false when it is not a child or the
  // index is out of range.
  bool SetItemIndex(CControlUI* pControl, int iIndex);
  int GetCount() const;
  // Called to append a child (taking ownership); false for null or a control
  // that is already a child. A container in a window initialises the child.
  virtual bool Add(CControlUI* pControl);
  // Called to insert a child at iIndex (0..GetCount()).
  virtual bool AddAt(CControlUI* pControl, int iIndex);
  // Called to take a child out; it is deleted unless bDoNotDestroy (then it
  // leaves the window and belongs to the caller). A child removed while the
  // window is routing an event is deleted when that routing ends.
  virtual bool Remove(CControlUI* pControl, bool bDoNotDestroy = false);
  // Removes the child at iIndex through Remove.
  virtual bool RemoveAt(int iIndex, bool bDoNotDestroy = false);
  // Called to remove (and delete, with auto-destroy) every child.
  virtual void RemoveAll();

  // Searches the descendants (not this container) depth-first in document
  // order, a container before its children; exact, case-sensitive names.
  CControlUI* FindSubControl(LPCTSTR pstrSubControlName);

  RECT GetInset() const { return rc_inset_; }
  void SetInset(RECT rcInset);
  int GetChildPadding() const { return child_padding_; }
  void SetChildPadding(int iPadding);
  bool IsAutoDestroy() const { return auto_destroy_; }
  void SetAutoDestroy(bool bAuto) { auto_destroy_ = bAuto; }
  bool IsMouseChildEnabled() const { return mouse_child_enabled_; }
  void SetMouseChildEnabled(bool bEnable = true) { mouse_child_enabled_ = bEnable; }

  // --- CControlUI ---
  // Both pass the container's resulting visibility down to every child.
  void SetVisible(bool bVisible = true) override;
  void SetInternVisible(bool bVisible = true) override;
  // Children join (and are initialised) before the container itself.
  void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;
  void DoPaint(IPainterUI& painter, const RECT& rcPaint) override;
  // A container shows its own text only once it has a text colour
  // ("textcolor"): one line, vertically centred, ellipsised, inside
  // "textpadding", in "font"; '&' is shown as it is.
  void PaintText(IPainterUI& painter) override;

 protected:
  // The container's rectangle less the inset.
  RECT GetInnerRect() const;
  // Places a float child at its fixed offset from the container's corner.
  void SetFloatPos(CControlUI* pControl);
  // Deletes a removed child now, or after the event being routed.
  void DestroyChild(CControlUI* pControl);

  std::vector<CControlUI*> items_;
  CDuiRect rc_inset_;
  int child_padding_ = 0;
  DWORD text_color_ = 0;
  int text_font_ = -1;
  CDuiRect rc_text_padding_;
  bool auto_destroy_ = true;
  bool mouse_child_enabled_ = true;
};

}  // namespace DuiLib
