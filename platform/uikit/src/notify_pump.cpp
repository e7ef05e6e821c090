/*
 * Routes a notification to the handler registered for its type. A message naming a registered
 * virtual window goes to that window's pump, which repeats the same routing with its own tables;
 * otherwise this pump's handlers are searched.
 */
#include "uikit/notify_pump.h"

namespace DuiLib {

bool CNotifyPump::AddVirtualWnd(CDuiString strName, CNotifyPump* pObject) {
  if (strName.IsEmpty() || pObject == nullptr || virtual_wnds_.count(strName) != 0) {
    return false;
  }
  virtual_wnds_[strName] = pObject;
  return true;
}

bool CNotifyPump::RemoveVirtualWnd(CDuiString strName) { return virtual_wnds_.erase(strName) != 0; }

void CNotifyPump::NotifyPump(TNotifyUI& msg) {
  if (!msg.sVirtualWnd.IsEmpty()) {
    auto it = virtual_wnds_.find(msg.sVirtualWnd);
    if (it != virtual_wnds_.end()) {
      it->second->NotifyPump(msg);
      return;
    }
  }
  LoopDispatch(msg);
}

void CNotifyPump::AddNotifyHandler(LPCTSTR pstrType, NotifyHandler handler) {
  if (pstrType == nullptr || !handler) {
    return;
  }
  // Keeps one entry per type: registering a type again replaces its handler in place, so the first
  // match in LoopDispatch is the only one.
  for (auto& entry : handlers_) {
    if (entry.first == pstrType) {
      entry.second = std::move(handler);
      return;
    }
  }
  handlers_.emplace_back(CDuiString(pstrType), std::move(handler));
}

bool CNotifyPump::LoopDispatch(TNotifyUI& msg) {
  for (const auto& [type, handler] : handlers_) {
    if (type == msg.sType) {
      // Copied: the handler may replace itself or end this pump's life.
      NotifyHandler run = handler;
      run(msg);
      return true;
    }
  }
  return false;
}

}  // namespace DuiLib
