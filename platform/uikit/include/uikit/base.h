// Shared names of the UI kit: notification type names, event kinds, control
// state bits, search flags and the text-style flags labels use.
#pragma once

#include <tchar.h>
#include <windows.h>

// Dialog result a window passes to Close().
#ifndef IDOK
#define IDOK 1
#endif
#ifndef IDCANCEL
#define IDCANCEL 2
#endif

// Text-style flags (the values Windows' DrawText uses).
#ifndef DT_TOP
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000
#endif

// Notification type names the kit sends (TNotifyUI::sType).
#define DUI_MSGTYPE_CLICK (_T("click"))
#define DUI_MSGTYPE_SETFOCUS (_T("setfocus"))
#define DUI_MSGTYPE_KILLFOCUS (_T("killfocus"))
#define DUI_MSGTYPE_WINDOWINIT (_T("windowinit"))
#define DUI_MSGTYPE_SELECTCHANGED (_T("selectchanged"))
#define DUI_MSGTYPE_TABSELECT (_T("tabselect"))
#define DUI_MSGTYPE_TEXTCHANGED (_T("textchanged"))
#define DUI_MSGTYPE_RETURN (_T("return"))
#define DUI_MSGTYPE_TIMER (_T("timer"))
#define DUI_MSGTYPE_MENU (_T("menu"))

// Class names (GetClass) and interface names (GetInterface) of the kit.
#define DUI_CTR_CONTROL (_T("Control"))
#define DUI_CTR_CONTAINER (_T("Container"))
#define DUI_CTR_VERTICALLAYOUT (_T("VerticalLayout"))
#define DUI_CTR_HORIZONTALLAYOUT (_T("HorizontalLayout"))
#define DUI_CTR_TABLAYOUT (_T("TabLayout"))
#define DUI_CTR_LABEL (_T("Label"))
#define DUI_CTR_TEXT (_T("Text"))
#define DUI_CTR_BUTTON (_T("Button"))
#define DUI_CTR_OPTION (_T("Option"))
#define DUI_CTR_EDIT (_T("Edit"))

namespace DuiLib {

class CControlUI;
class CContainerUI;
class CPaintManagerUI;

// Kinds of TEventUI, routed by the paint manager to CControlUI::DoEvent.
enum UIEVENT_TYPE {
  UIEVENT__FIRST = 1,
  UIEVENT__KEYBEGIN,
  UIEVENT_KEYDOWN,
  UIEVENT_KEYUP,
  UIEVENT_CHAR,
  UIEVENT_SYSKEY,
  UIEVENT__KEYEND,
  UIEVENT__MOUSEBEGIN,
  UIEVENT_MOUSEMOVE,
  UIEVENT_MOUSELEAVE,
  UIEVENT_MOUSEENTER,
  UIEVENT_MOUSEHOVER,
  UIEVENT_BUTTONDOWN,
  UIEVENT_BUTTONUP,
  UIEVENT_RBUTTONDOWN,
  UIEVENT_DBLCLICK,
  UIEVENT_CONTEXTMENU,
  UIEVENT_SCROLLWHEEL,
  UIEVENT__MOUSEEND,
  UIEVENT_KILLFOCUS,
  UIEVENT_SETFOCUS,
  UIEVENT_WINDOWSIZE,
  UIEVENT_SETCURSOR,
  UIEVENT_TIMER,
  UIEVENT__LAST,
};

// Button state bits (CButtonUI::GetButtonState).
enum : UINT {
  UISTATE_FOCUSED = 0x00000001,
  UISTATE_SELECTED = 0x00000002,
  UISTATE_DISABLED = 0x00000004,
  UISTATE_HOT = 0x00000008,
  UISTATE_PUSHED = 0x00000010,
  UISTATE_READONLY = 0x00000020,
  UISTATE_CAPTURED = 0x00000040,
};

// Flags of CControlUI::FindControl.
enum : UINT {
  UIFIND_ALL = 0x00000000,
  UIFIND_VISIBLE = 0x00000001,
  UIFIND_ENABLED = 0x00000002,
  UIFIND_HITTEST = 0x00000004,
  UIFIND_TOP_FIRST = 0x00000008,
  UIFIND_ME_FIRST = 0x80000000,
};

// Visitor of CControlUI::FindControl: answers the control when it matches.
using FINDCONTROLPROC = CControlUI*(CALLBACK*)(CControlUI*, LPVOID);

}  // namespace DuiLib
