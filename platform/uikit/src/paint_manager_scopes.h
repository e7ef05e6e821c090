// Guards the paint manager's routing code uses while controls run: a
// dispatch scope defers deletions of removed controls until the outermost
// routing ends, and a control watch is a local pointer the manager clears
// when that control leaves the window or dies.
#pragma once

#include <algorithm>
#include <memory>

#include "uikit/paint_manager.h"

namespace DuiLib {

// Posted by a kit window to itself to deliver asynchronous notifications.
constexpr UINT kAsyncNotifyMessage = WM_APP + 0x4B1;

class CPaintManagerUI::DispatchScope {
 public:
  explicit DispatchScope(CPaintManagerUI* manager) : manager_(manager), alive_(manager->alive_) {
    ++manager_->dispatch_depth_;
  }
  ~DispatchScope() {
    if (*alive_ && --manager_->dispatch_depth_ == 0) {
      manager_->FlushDelayedCleanups();
    }
  }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;
  // False once the manager was destroyed by the code that ran.
  bool Alive() const { return *alive_; }

 private:
  CPaintManagerUI* manager_;
  std::shared_ptr<bool> alive_;
};

class CPaintManagerUI::ControlWatch {
 public:
  ControlWatch(CPaintManagerUI* manager, CControlUI* control)
      : manager_(manager), alive_(manager->alive_), control_(control) {
    manager_->watches_.push_back(&control_);
  }
  ~ControlWatch() {
    if (*alive_) {
      auto& watches = manager_->watches_;
      watches.erase(std::find(watches.begin(), watches.end(), &control_));
    }
  }
  ControlWatch(const ControlWatch&) = delete;
  ControlWatch& operator=(const ControlWatch&) = delete;
  // Null once the control left the window or died.
  CControlUI* get() const { return control_; }

 private:
  CPaintManagerUI* manager_;
  std::shared_ptr<bool> alive_;
  CControlUI* control_;
};

}  // namespace DuiLib
