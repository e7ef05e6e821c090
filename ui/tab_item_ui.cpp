#include "ui/tab_item_ui.h"

using namespace DuiLib;

namespace {
const wchar_t kCloseButtonAttributes[] =
    L"float=\"true\" text=\"×\" tooltip=\"关闭\" textcolor=\"#FF475569\" "
    L"hottextcolor=\"#FF0F172A\" hotbkcolor=\"#FFE2E8F0\"";
UINT_PTR NextTabId() {
  static UINT_PTR s_nLastId = 0;
  return ++s_nLastId;
}
}  // namespace

CTabItemUI::CTabItemUI(CControlUI* pBar) : m_nTabId(NextTabId()), m_pBar(pBar), m_pCloseBtn(new CButtonUI()) {
  m_pCloseBtn->ApplyAttributeList(kCloseButtonAttributes);
  m_pCloseBtn->SetName(L"tab_item_close");
  Add(m_pCloseBtn);
}

LPCTSTR CTabItemUI::GetClass() const { return L"TabItemUI"; }

LPVOID CTabItemUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && wcscmp(pstrName, L"TabItem") == 0) {
    return this;
  }
  return CContainerUI::GetInterface(pstrName);
}

void CTabItemUI::DoInit() {
  CContainerUI::DoInit();
  m_pCloseBtn->OnNotify += MakeDelegate(this, &CTabItemUI::OnCloseBtnNotify);
}

void CTabItemUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CContainerUI::SetPos(rc, bNeedInvalidate);
  const int top = rc.top + ((rc.bottom - rc.top) - kCloseButtonSize) / 2;
  const int right = rc.right - 6;
  m_pCloseBtn->SetPos(RECT{right - kCloseButtonSize, top, right, top + kCloseButtonSize});
}

void CTabItemUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_BUTTONDOWN) {
    Report(L"TabItemClick", false);
    return;
  }
  if (event.Type == UIEVENT_DBLCLICK) {
    // The bar may remove a tab in answer; let this event finish first.
    Report(L"TabItemDbClick", true);
    return;
  }
  CContainerUI::DoEvent(event);
}

bool CTabItemUI::OnCloseBtnNotify(void* pParam) {
  auto* notify = static_cast<TNotifyUI*>(pParam);
  if (notify->sType == L"click") {
    Report(L"TabItemClose", true);
  }
  return true;
}

void CTabItemUI::Report(LPCTSTR pstrType, bool bAsync) {
  CPaintManagerUI* manager = GetManager();
  if (!manager || !m_pBar) {
    return;
  }
  // Reports that may remove a tab travel through the queue, so no item is
  // destroyed while one of its own events is still being dispatched. By the
  // time such a report arrives the item may be gone, so the bar finds it by
  // its id and never by the pointer in lParam.
  manager->SendNotify(m_pBar, pstrType, static_cast<WPARAM>(m_nTabId), reinterpret_cast<LPARAM>(this), bAsync);
}
