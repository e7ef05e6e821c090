// Keyboard focus, mouse capture and the timers of controls.
#include "paint_manager_scopes.h"
#include "uikit/paint_manager.h"

namespace DuiLib {

void CPaintManagerUI::SetFocus(CControlUI* pControl) {
  if (pControl == focus_) {
    return;
  }
  // Refusal is silent and leaves the present focus as it is. Passing null is allowed and just
  // removes the focus.
  if (pControl != nullptr && (pControl->GetManager() != this || !pControl->IsVisible() || !pControl->IsEnabled() ||
                              !pControl->IsKeyboardEnabled())) {
    return;
  }
  DispatchScope scope(this);
  // The handlers called below may delete either control, so both are read through watches after
  // each call.
  ControlWatch old_focus(this, focus_);
  ControlWatch new_focus(this, pControl);
  if (pControl != nullptr && hwnd_paint_ != nullptr && ::GetFocus() != hwnd_paint_) {
    ::SetFocus(hwnd_paint_);
    if (!scope.Alive()) return;
  }
  // Cleared before the handlers run. If one of them focuses another control, focus_ is set again
  // by the time the old control has been told, and the check below lets that newer choice stand.
  focus_ = nullptr;
  if (old_focus.get() != nullptr) {
    old_focus.get()->focused_ = false;
    if (!SendEvent(old_focus.get(), UIEVENT_KILLFOCUS, last_mouse_pos_, 0, 0)) return;
    if (old_focus.get() != nullptr) {
      SendNotify(old_focus.get(), DUI_MSGTYPE_KILLFOCUS);
      if (!scope.Alive()) return;
    }
  }
  CControlUI* next = new_focus.get();
  if (next == nullptr || focus_ != nullptr || next->GetManager() != this) {
    return;
  }
  focus_ = next;
  next->focused_ = true;
  if (!SendEvent(next, UIEVENT_SETFOCUS, last_mouse_pos_, 0, 0)) return;
  if (new_focus.get() != nullptr) {
    SendNotify(new_focus.get(), DUI_MSGTYPE_SETFOCUS);
  }
}

void CPaintManagerUI::SetCapture() {
  if (hwnd_paint_ != nullptr) {
    ::SetCapture(hwnd_paint_);
  }
  captured_ = true;
}

void CPaintManagerUI::ReleaseCapture() {
  // WM_CAPTURECHANGED clears the flag when another window takes the capture, so this does not
  // release a capture that is no longer ours.
  if (!captured_) {
    return;
  }
  captured_ = false;
  ::ReleaseCapture();
}

bool CPaintManagerUI::SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) {
  if (pControl == nullptr || hwnd_paint_ == nullptr) {
    return false;
  }
  // Setting a timer the control already has restarts it with the new interval under the same
  // window id instead of adding a second entry.
  for (const TimerEntry& entry : timers_) {
    if (entry.control == pControl && entry.id == nTimerID) {
      return ::SetTimer(hwnd_paint_, entry.local_id, uElapse, nullptr) != 0;
    }
  }
  // Controls choose ids independently, so two of them may both ask for timer 1; each gets its own
  // window id, which OnTimer maps back. Taking a new number each time also keeps a WM_TIMER still
  // queued for a killed timer from matching a later one.
  const UINT_PTR local_id = next_timer_id_++;
  if (::SetTimer(hwnd_paint_, local_id, uElapse, nullptr) == 0) {
    return false;
  }
  timers_.push_back({pControl, nTimerID, local_id});
  return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* pControl, UINT nTimerID) {
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->control == pControl && it->id == nTimerID) {
      if (hwnd_paint_ != nullptr) {
        ::KillTimer(hwnd_paint_, it->local_id);
      }
      timers_.erase(it);
      return true;
    }
  }
  return false;
}

void CPaintManagerUI::KillTimer(CControlUI* pControl) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->control == pControl) {
      if (hwnd_paint_ != nullptr) {
        ::KillTimer(hwnd_paint_, it->local_id);
      }
      // erase returns the next entry, so the iterator advances only in the other branch.
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
}

void CPaintManagerUI::RemoveAllTimers() {
  // The window may already be destroyed when the manager goes; its timers ended with it, and only
  // the table is left to clear.
  if (hwnd_paint_ != nullptr && ::IsWindow(hwnd_paint_)) {
    for (const TimerEntry& entry : timers_) {
      ::KillTimer(hwnd_paint_, entry.local_id);
    }
  }
  timers_.clear();
}

}  // namespace DuiLib
