// CNotifyPump: routes notifications to handlers by their type name, and to
// named "virtual windows" (other pumps) when a notification carries their
// name in sVirtualWnd.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "uikit/notify.h"

namespace DuiLib {

class CNotifyPump {
 public:
  CNotifyPump() = default;
  virtual ~CNotifyPump() = default;

  bool AddVirtualWnd(CDuiString strName, CNotifyPump* pObject);
  bool RemoveVirtualWnd(CDuiString strName);
  // Hands msg to the virtual window it names, else to LoopDispatch.
  void NotifyPump(TNotifyUI& msg);

 protected:
  using NotifyHandler = std::function<void(TNotifyUI&)>;
  // Sets the handler of one notification type (exact name), replacing the
  // one set before.
  void AddNotifyHandler(LPCTSTR pstrType, NotifyHandler handler);
  // Called for each notification this pump handles itself; answers whether
  // a handler took it.
  virtual bool LoopDispatch(TNotifyUI& msg);

 private:
  std::map<CDuiString, CNotifyPump*> virtual_wnds_;
  std::vector<std::pair<CDuiString, NotifyHandler>> handlers_;
};

}  // namespace DuiLib
