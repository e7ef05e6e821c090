// CControlUI: the base of every control. A control has a name, a text, a
// rectangle in its window's client area, layout wishes (fixed and min/max
// sizes, padding, float placement), colours and images, and state
// (visibility, enabled, focus). Containers own their children; a control
// joins a window when its tree is attached to a paint manager.
#pragma once

#include "uikit/delegate.h"
#include "uikit/geometry.h"
#include "uikit/notify.h"
#include "uikit/painter.h"

namespace DuiLib {

class CControlUI {
 public:
  CControlUI();
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;
  // Fires OnDestroy, then makes the paint manager forget the control.
  virtual ~CControlUI();

  // --- identity ---
  virtual CDuiString GetName() const;
  // Called to rename the control (also by the "name" attribute).
  virtual void SetName(LPCTSTR pstrName);
  // Called to learn the class name ("ControlUI" here).
  virtual LPCTSTR GetClass() const;
  // Called with an interface name; answers this control when it implements
  // it (exact, case-sensitive: "Control" here), else null.
  virtual LPVOID GetInterface(LPCTSTR pstrName);

  // --- tree and window ---
  virtual CPaintManagerUI* GetManager() const;
  virtual CControlUI* GetParent() const;
  // Called when the control joins (or, with a null manager, leaves) a window
  // or changes parent; with bInit the control is initialised the first time
  // it joins a window (see Init).
  // A control the program made itself (not built from the skin) first takes
  // the skin's "Default" attributes named after its class (GetClass(), such
  // as "TabItemUI") then, so that the skin styles it too.
  virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true);
  // Called by the skin builder: the control got its element's defaults there.
  void MarkBuiltFromSkin() { class_defaults_pending_ = false; }

  // --- text ---
  virtual CDuiString GetText() const;
  // Called to change the text (also by the "text" attribute).
  virtual void SetText(LPCTSTR pstrText);
  virtual CDuiString GetToolTip() const;
  // Called to change the tooltip (also by the "tooltip" attribute).
  virtual void SetToolTip(LPCTSTR pstrText);

  // --- look ---
  DWORD GetBkColor() const { return bk_color_; }
  void SetBkColor(DWORD dwBackColor);
  LPCTSTR GetBkImage() const { return bk_image_.GetData(); }
  void SetBkImage(LPCTSTR pStrImage);
  DWORD GetBorderColor() const { return border_color_; }
  void SetBorderColor(DWORD dwBorderColor);
  DWORD GetFocusBorderColor() const { return focus_border_color_; }
  void SetFocusBorderColor(DWORD dwBorderColor);
  int GetBorderSize() const { return border_size_; }
  void SetBorderSize(int nSize);
  SIZE GetBorderRound() const { return border_round_; }
  void SetBorderRound(SIZE cxyRound);

  // --- position and layout wishes ---
  virtual const RECT& GetPos() const;
  // Called by the parent's layout (or by code placing a control itself) with
  // the control's rectangle in client coordinates.
  virtual void SetPos(RECT rc, bool bNeedInvalidate = true);
  virtual int GetWidth() const;
  virtual int GetHeight() const;
  virtual int GetX() const;
  virtual int GetY() const;
  virtual RECT GetPadding() const;
  // Called to change the outer margins the parent's layout keeps free.
  virtual void SetPadding(RECT rcPadding);
  // Offset from the parent's top-left corner where a float control sits.
  virtual SIZE GetFixedXY() const;
  virtual void SetFixedXY(SIZE szXY);
  // 0 means "stretch" for the layouts.
  virtual int GetFixedWidth() const;
  virtual void SetFixedWidth(int cx);
  virtual int GetFixedHeight() const;
  virtual void SetFixedHeight(int cy);
  virtual int GetMinWidth() const;
  virtual void SetMinWidth(int cx);
  virtual int GetMaxWidth() const;
  virtual void SetMaxWidth(int cx);
  virtual int GetMinHeight() const;
  virtual void SetMinHeight(int cy);
  virtual int GetMaxHeight() const;
  virtual void SetMaxHeight(int cy);
  // Called by layouts to learn the size the control wants; {0, 0} stretches.
  virtual SIZE EstimateSize(SIZE szAvailable);

  // --- state ---
  // Own visibility AND the visibility the parent passes down.
  virtual bool IsVisible() const;
  // Called to show or hide the control itself.
  virtual void SetVisible(bool bVisible = true);
  // Called by containers on their children when the container's own
  // visibility changes (a tab layout hides its unselected pages this way).
  virtual void SetInternVisible(bool bVisible = true);
  virtual bool IsEnabled() const;
  // Called to enable or disable the control.
  virtual void SetEnabled(bool bEnable = true);
  virtual bool IsMouseEnabled() const;
  virtual void SetMouseEnabled(bool bEnable = true);
  virtual bool IsKeyboardEnabled() const;
  virtual void SetKeyboardEnabled(bool bEnable = true);
  virtual bool IsFocused() const;
  // Called to move the window's keyboard focus to this control.
  virtual void SetFocus();
  virtual bool IsFloat() const;
  // Called to take the control out of (or back into) its parent's layout.
  virtual void SetFloat(bool bFloat = true);
  virtual bool IsContextMenuUsed() const;
  virtual void SetContextMenuUsed(bool bMenuUsed);
  // Called by the kit to act on the control (a button sends "click");
  // answers false when the control is hidden or disabled.
  virtual bool Activate();

  // --- data ---
  virtual const CDuiString& GetUserData() const;
  virtual void SetUserData(LPCTSTR pstrText);
  virtual UINT_PTR GetTag() const;
  virtual void SetTag(UINT_PTR pTag);

  // --- search ---
  // Called to visit the subtree (this control, then its children for a
  // container, following uFlags) until Proc answers a control.
  virtual CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags);

  // --- updates ---
  // Asks the window to repaint the control's rectangle.
  void Invalidate();
  bool IsUpdateNeeded() const { return update_needed_; }
  // Asks the window to lay out again (the control's size wishes changed).
  void NeedUpdate();
  void NeedParentUpdate();

  // --- life cycle ---
  // Called once, the first time the control joins a window, after its
  // children were initialised: calls DoInit, then fires OnInit.
  virtual void Init();
  // Called by Init; the place for work that needs the window.
  virtual void DoInit();

  // --- input ---
  // Entry of routed input: fires OnEvent, and when no delegate refuses,
  // passes the event to DoEvent.
  void Event(TEventUI& event);
  // Called for each input event routed to the control; unhandled kinds go
  // on to the parent.
  virtual void DoEvent(TEventUI& event);

  // --- attributes ---
  // Called for each attribute of the control's skin element, in document
  // order. Unknown names are ignored; malformed values keep the current
  // value and write a debug line.
  virtual void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);
  // Applies `name="value" name='value' ...` through SetAttribute.
  CControlUI* ApplyAttributeList(LPCTSTR pstrList);

  // --- timers (through the window) ---
  bool SetTimer(UINT nTimerID, UINT nElapse);
  void KillTimer(UINT nTimerID);

  // --- painting ---
  // Called by the paint manager (and by containers for their children) when
  // part of the window is repainted.
  virtual void DoPaint(IPainterUI& painter, const RECT& rcPaint);
  // Called by DoPaint, in this order.
  virtual void PaintBkColor(IPainterUI& painter);
  virtual void PaintBkImage(IPainterUI& painter);
  virtual void PaintStatusImage(IPainterUI& painter);
  virtual void PaintText(IPainterUI& painter);
  virtual void PaintBorder(IPainterUI& painter);

  CEventSource OnInit;     // param: the control
  CEventSource OnDestroy;  // param: the control
  CEventSource OnSize;     // param: the control
  CEventSource OnEvent;    // param: the TEventUI
  CEventSource OnNotify;   // param: the TNotifyUI; offered before the window's notifiers

 protected:
  // Sends a notification with this control as sender: through the window
  // when there is one, else straight to OnNotify.
  void SendNotify(LPCTSTR pstrType, WPARAM wParam = 0, LPARAM lParam = 0);
  // Draws one image description relative to the control's rectangle;
  // false when it is malformed or its file cannot be found.
  bool DrawImage(IPainterUI& painter, const CDuiString& sImage);
  // The control's own visibility flag, without what the parent passes down.
  static bool IsOwnVisible(const CControlUI* pControl) { return pControl->visible_; }

  CPaintManagerUI* manager_ = nullptr;
  CControlUI* parent_ = nullptr;
  CDuiString name_;
  CDuiString text_;
  CDuiString tooltip_;
  CDuiString user_data_;
  UINT_PTR tag_ = 0;
  CDuiRect rc_item_;
  CDuiRect rc_padding_;
  CDuiSize fixed_xy_;
  CDuiSize fixed_size_;
  CDuiSize min_size_;
  CDuiSize max_size_{9999, 9999};
  DWORD bk_color_ = 0;
  DWORD border_color_ = 0;
  DWORD focus_border_color_ = 0;
  int border_size_ = 0;
  CDuiSize border_round_;
  CDuiString bk_image_;
  bool visible_ = true;
  bool intern_visible_ = true;
  bool enabled_ = true;
  bool mouse_enabled_ = true;
  bool keyboard_enabled_ = true;
  bool focused_ = false;
  bool float_ = false;
  bool menu_used_ = false;
  bool update_needed_ = true;
  bool initialized_ = false;
  bool class_defaults_pending_ = true;

 private:
  friend class CPaintManagerUI;
};

}  // namespace DuiLib
