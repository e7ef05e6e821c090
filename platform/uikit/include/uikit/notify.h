// What travels between the paint manager, controls and windows: input events
// routed to controls, notifications sent by controls, and the listener
// interfaces windows implement.
#pragma once

#include "uikit/dui_string.h"

namespace DuiLib {

// An input event routed to one control (CControlUI::DoEvent).
struct TEventUI {
  int Type = 0;  // a UIEVENT_TYPE
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse = {0, 0};  // client coordinates of the paint window
  TCHAR chKey = 0;         // key code (UIEVENT_KEYDOWN/KEYUP) or character (UIEVENT_CHAR)
  WORD wKeyState = 0;      // MK_* bits held
  WPARAM wParam = 0;       // the window message's wParam (timer id for UIEVENT_TIMER)
  LPARAM lParam = 0;
};

// A notification a control sends through the paint manager.
struct TNotifyUI {
  CDuiString sType;
  CDuiString sVirtualWnd;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse = {0, 0};
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

class INotifyUI {
 public:
  // Called for every notification of the window the listener was added to
  // (CPaintManagerUI::AddNotifier), after the sender's own OnNotify event.
  virtual void Notify(TNotifyUI& msg) = 0;

 protected:
  ~INotifyUI() = default;
};

class IMessageFilterUI {
 public:
  // Called for each window message before the paint manager routes it;
  // setting bHandled stops the routing and the result is the message's.
  virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;

 protected:
  ~IMessageFilterUI() = default;
};

class IDialogBuilderCallback {
 public:
  // Called by CDialogBuilder for each element name that is not one of the
  // kit's own; answer a new control (owned by the tree from then on) or null.
  virtual CControlUI* CreateControl(LPCTSTR pstrClass) = 0;

 protected:
  ~IDialogBuilderCallback() = default;
};

}  // namespace DuiLib
