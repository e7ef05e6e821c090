/*
 * Holds one window's control tree and delivers events and notifications to it. Handlers may delete
 * controls, change the listener lists or destroy the manager itself, and the code is built around
 * that: lists are copied before they are walked, deletions during a dispatch are postponed, and a
 * shared alive flag is tested after calls into handlers. ReapObjects clears the manager's
 * references to a control that is going away.
 */
#include "uikit/paint_manager.h"

#include <algorithm>

#include "find_procs.h"
#include "paint_manager_scopes.h"

namespace DuiLib {

namespace {

template <class T>
bool Contains(const std::vector<T*>& list, T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

CPaintManagerUI::CPaintManagerUI() = default;

// The tree goes before the postponed controls are flushed, so controls queued while it is torn
// down are deleted too. The alive flag turns false last; frames still on the stack hold their own
// copy of it and can test it after the members are gone.
CPaintManagerUI::~CPaintManagerUI() {
  RemoveAllTimers();
  DeleteRoot();
  FlushDelayedCleanups();
  *alive_ = false;
}

void CPaintManagerUI::Init(HWND hWnd, LPCTSTR pstrName) {
  hwnd_paint_ = hWnd;
  name_ = pstrName;
}

void CPaintManagerUI::SetInitSize(int cx, int cy) {
  init_size_ = {cx, cy};
  // Resizes the window only while no root is attached; later calls merely store the size.
  if (hwnd_paint_ != nullptr && root_ == nullptr) {
    ::SetWindowPos(hwnd_paint_, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  }
}

void CPaintManagerUI::AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList) {
  if (pStrControlName == nullptr || *pStrControlName == L'\0') {
    return;
  }
  default_attributes_[CDuiString(pStrControlName)] = pStrControlAttrList;
}

LPCTSTR CPaintManagerUI::GetDefaultAttributeList(LPCTSTR pStrControlName) const {
  auto it = default_attributes_.find(CDuiString(pStrControlName));
  // Points into the stored string, so setting a new list for the same control name can invalidate
  // it.
  return it == default_attributes_.end() ? nullptr : it->second.GetData();
}

bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
  // The manager owns its root: attaching another control, or null, deletes the old tree, while
  // attaching the same control again keeps it.
  if (root_ != nullptr && root_ != pControl) {
    DeleteRoot();
  }
  root_ = pControl;
  layout_needed_ = true;
  if (pControl == nullptr) {
    return false;
  }
  InitControls(pControl, nullptr);
  // The init notification is not sent here; the first WM_PAINT that finds a root sends it, after
  // painting.
  window_init_pending_ = true;
  UpdateLayout(true);
  Invalidate();
  return true;
}

bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
  if (pControl == nullptr) {
    return false;
  }
  pControl->SetManager(this, pParent != nullptr ? pParent : pControl->GetParent(), true);
  return true;
}

void CPaintManagerUI::DeleteRoot() {
  CControlUI* root = root_;
  // Cleared before the delete, so lookups and layout requests made while the tree is being
  // destroyed find no root.
  root_ = nullptr;
  delete root;
}

CControlUI* CPaintManagerUI::FindControl(LPCTSTR pstrName) const {
  if (root_ == nullptr || pstrName == nullptr) {
    return nullptr;
  }
  return root_->FindControl(detail::FindControlByName, const_cast<LPTSTR>(pstrName), UIFIND_ALL | UIFIND_ME_FIRST);
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
  if (root_ == nullptr) {
    return nullptr;
  }
  return root_->FindControl(detail::FindControlAny, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const {
  if (pParent == nullptr || pstrName == nullptr) {
    return nullptr;
  }
  return pParent->FindControl(detail::FindControlByName, const_cast<LPTSTR>(pstrName), UIFIND_ALL | UIFIND_ME_FIRST);
}

bool CPaintManagerUI::AddNotifier(INotifyUI* pControl) {
  // Duplicates are refused, so a listener is called once per notification and one removal is
  // enough.
  if (pControl == nullptr || Contains(notifiers_, pControl)) {
    return false;
  }
  notifiers_.push_back(pControl);
  return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* pControl) {
  auto it = std::find(notifiers_.begin(), notifiers_.end(), pControl);
  if (it == notifiers_.end()) {
    return false;
  }
  notifiers_.erase(it);
  return true;
}

void CPaintManagerUI::SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam, LPARAM lParam,
                                 bool bAsync) {
  TNotifyUI msg;
  msg.pSender = pControl;
  msg.sType = pstrMessage;
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendNotify(msg, bAsync);
}

void CPaintManagerUI::SendNotify(TNotifyUI& Msg, bool bAsync) {
  // Position and time are stamped on each pass through here, so a queued notification carries the
  // values of its delivery, not of its sending.
  Msg.ptMouse = last_mouse_pos_;
  Msg.dwTimestamp = ::GetTickCount();
  // The message is queued only if the post succeeded; without a window, or when posting fails,
  // delivery happens at once. A single posted message drains the whole queue, and the posts left
  // over find it empty.
  if (bAsync && hwnd_paint_ != nullptr &&
      ::PostMessageW(hwnd_paint_, kAsyncNotifyMessage, 0, 0) != FALSE) {
    async_notify_.push_back(Msg);
    return;
  }
  DispatchScope scope(this);
  ControlWatch sender(this, Msg.pSender);
  // The sender hears its own notification before the listeners do. It may be deleted by its
  // handler, so the pointer is read through the watch.
  if (sender.get() != nullptr) {
    sender.get()->OnNotify(&Msg);
    if (!scope.Alive()) return;
  }
  // Walks a copy because a listener may add or remove listeners while it runs; one added now is
  // first called for the next notification.
  const std::vector<INotifyUI*> notifiers = notifiers_;
  for (INotifyUI* notifier : notifiers) {
    // A notifier removed by an earlier one is not called any more.
    if (!Contains(notifiers_, notifier)) {
      continue;
    }
    notifier->Notify(Msg);
    if (!scope.Alive()) return;
  }
}

void CPaintManagerUI::DeliverAsyncNotifications() {
  std::vector<TNotifyUI> pending;
  pending.swap(async_notify_);
  auto alive = alive_;
  for (TNotifyUI& msg : pending) {
    SendNotify(msg, false);
    if (!*alive) return;
  }
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* pFilter) {
  if (pFilter == nullptr || Contains(filters_, pFilter)) {
    return false;
  }
  filters_.push_back(pFilter);
  return true;
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* pFilter) {
  auto it = std::find(filters_.begin(), filters_.end(), pFilter);
  if (it == filters_.end()) {
    return false;
  }
  filters_.erase(it);
  return true;
}

// Only compares the pointer and never looks inside the control, apart from clearing what the
// manager keeps about it: input roles, root, timers and queued notifications.
void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
  if (pControl == nullptr) {
    return;
  }
  if (focus_ == pControl) focus_ = nullptr;
  if (event_hover_ == pControl) event_hover_ = nullptr;
  if (event_click_ == pControl) event_click_ = nullptr;
  if (event_rclick_ == pControl) event_rclick_ = nullptr;
  if (root_ == pControl) root_ = nullptr;
  // The list holds addresses of pointers kept elsewhere. Nulling them in place lets a running
  // routine notice that its control has gone.
  for (CControlUI** watch : watches_) {
    if (*watch == pControl) {
      *watch = nullptr;
    }
  }
  KillTimer(pControl);
  async_notify_.erase(std::remove_if(async_notify_.begin(), async_notify_.end(),
                                     [pControl](const TNotifyUI& msg) { return msg.pSender == pControl; }),
                      async_notify_.end());
}

void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
  if (pControl == nullptr) {
    return;
  }
  // Outside a dispatch the control is deleted before this returns. Either way the caller has given
  // up ownership.
  if (!IsDispatching()) {
    delete pControl;
    return;
  }
  // Out of the window at once; deleted when the routing that removed it ends.
  pControl->SetManager(nullptr, nullptr, false);
  delayed_cleanup_.push_back(pControl);
}

void CPaintManagerUI::FlushDelayedCleanups() {
  // Deleting a control may queue further ones, so each round takes the whole list away first and
  // the loop runs until nothing new arrives.
  while (!delayed_cleanup_.empty()) {
    std::vector<CControlUI*> doomed;
    doomed.swap(delayed_cleanup_);
    for (CControlUI* control : doomed) {
      delete control;
    }
  }
}

// The result tells whether this manager still exists, not whether the control handled the event.
// After false the caller must return without touching a member; a null control gives true, as
// nothing ran.
bool CPaintManagerUI::SendEvent(CControlUI* pControl, int iType, POINT pt, WPARAM wParam, LPARAM lParam,
                                TCHAR chKey) {
  if (pControl == nullptr) {
    return true;
  }
  TEventUI event;
  event.Type = iType;
  event.pSender = pControl;
  event.dwTimestamp = ::GetTickCount();
  event.ptMouse = pt;
  event.chKey = chKey;
  event.wKeyState = static_cast<WORD>(GET_KEYSTATE_WPARAM(wParam));
  event.wParam = wParam;
  event.lParam = lParam;
  // A copy of the shared flag, still readable after the handler has destroyed the manager.
  auto alive = alive_;
  DispatchScope scope(this);
  pControl->Event(event);
  return *alive;
}

}  // namespace DuiLib
