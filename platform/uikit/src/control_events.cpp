/*
 * Routes events to a control and sends its notifications. Event asks the OnEvent handlers first
 * and goes on to DoEvent only if they return true. DoEvent handles focus, timer and menu events
 * and passes the rest up the chain of parents.
 */
#include "uikit/control.h"
#include "uikit/paint_manager.h"

namespace DuiLib {

void CControlUI::Event(TEventUI& event) {
  if (OnEvent(&event)) {
    DoEvent(event);
  }
}

void CControlUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
      focused_ = true;
      Invalidate();
      // Focus events end here; passed on, they would mark the parent as focused too.
      return;
    case UIEVENT_KILLFOCUS:
      focused_ = false;
      Invalidate();
      return;
    case UIEVENT_TIMER:
      SendNotify(DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
      return;
    case UIEVENT_CONTEXTMENU:
      if (IsContextMenuUsed()) {
        SendNotify(DUI_MSGTYPE_MENU, event.wParam, event.lParam);
        return;
      }
      break;
    default:
      break;
  }
  // Unhandled input goes on to the parent, so a container hears what its
  // passive children do not take.
  if (parent_ != nullptr) {
    // Calls the parent's DoEvent directly, so the parent's OnEvent handlers are not asked.
    parent_->DoEvent(event);
  }
}

void CControlUI::SendNotify(LPCTSTR pstrType, WPARAM wParam, LPARAM lParam) {
  if (manager_ != nullptr) {
    manager_->SendNotify(this, pstrType, wParam, lParam);
    return;
  }
  // Without a manager the message is built here and goes straight to this control's own OnNotify
  // handlers.
  TNotifyUI msg;
  msg.sType = pstrType;
  msg.pSender = this;
  msg.dwTimestamp = ::GetTickCount();
  msg.wParam = wParam;
  msg.lParam = lParam;
  OnNotify(&msg);
}

}  // namespace DuiLib
