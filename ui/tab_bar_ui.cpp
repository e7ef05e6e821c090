#include "ui/tab_bar_ui.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "ui/tab_item_ui.h"

using namespace DuiLib;

namespace {

const wchar_t kAddButtonAttributes[] =
    L"float=\"true\" pos=\"0,0,0,0\" "
    L"normalimage=\"file='tab_add.png' source='0,0,25,34' dest='0,0,25,30'\" "
    L"hotimage=\"file='tab_add.png' source='25,0,50,34' dest='0,0,25,30'\" "
    L"pushedimage=\"file='tab_add.png' source='50,0,75,34' dest='0,0,25,30'\" "
    L"disabledimage=\"file='tab_add.png' source='75,0,100,34' dest='0,0,25,30'\" "
    L"tooltip=\"新建\"";

DWORD ParseColour(LPCTSTR value) {
  if (value[0] == L'#') {
    ++value;
  }
  return static_cast<DWORD>(wcstoul(value, nullptr, 16));
}

}  // namespace

CTabBarUI::CTabBarUI()
    : m_bShowAddBtn(true),
      m_nTabWidth(100),
      m_nMinTabWidth(30),
      m_nCurTabWidth(0),
      m_nFirstVisible(0),
      m_nSelIndex(-1),
      m_dwSelColor(0xFFFFFFFF),
      m_dwNorColor(0xFFF0F0F0),
      m_pAddBtn(nullptr),
      m_pCallback(nullptr) {}

// The container destroys the items and the add button.
CTabBarUI::~CTabBarUI() = default;

LPCTSTR CTabBarUI::GetClass() const { return L"UITabBar"; }

void CTabBarUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (wcscmp(pstrName, L"TabWidth") == 0) {
    m_nTabWidth = _wtoi(pstrValue);
  } else if (wcscmp(pstrName, L"MinTabWidth") == 0) {
    m_nMinTabWidth = _wtoi(pstrValue);
  } else if (wcscmp(pstrName, L"TabSelColor") == 0) {
    m_dwSelColor = ParseColour(pstrValue);
  } else if (wcscmp(pstrName, L"TabNorColor") == 0) {
    m_dwNorColor = ParseColour(pstrValue);
  } else {
    CContainerUI::SetAttribute(pstrName, pstrValue);
  }
}

void CTabBarUI::Init() {
  m_pAddBtn = new CButtonUI();
  m_pAddBtn->ApplyAttributeList(kAddButtonAttributes);
  CContainerUI::Add(m_pAddBtn);
  m_pAddBtn->SetVisible(m_bShowAddBtn);
  m_pAddBtn->OnNotify += MakeDelegate(this, &CTabBarUI::OnAddBtnNotify);
  OnNotify += MakeDelegate(this, &CTabBarUI::OnTabNotify);
}

void CTabBarUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // The bar places every child itself: the container's own layout would
  // stretch the items over the whole bar.
  const int old_width = GetWidth();
  CControlUI::SetPos(rc, bNeedInvalidate);
  // A new width changes how many tabs the strip shows; the kit's own layout
  // passes keep the width and must not undo the user's scrolling.
  if (GetWidth() != old_width) {
    RevealSelected();
  }
  LayoutTabs();
}

void CTabBarUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_SCROLLWHEEL && (LOWORD(event.wParam) & MK_CONTROL) == 0 && OverflowSlots() > 0) {
    const int delta = static_cast<short>(HIWORD(event.wParam));
    int notches = delta / WHEEL_DELTA;
    if (notches == 0 && delta != 0) {
      notches = delta > 0 ? 1 : -1;  // A fine-grained wheel still moves.
    }
    // Turning the wheel away from the user shows the earlier tabs.
    ScrollTabs(-notches);
    return;
  }
  CContainerUI::DoEvent(event);
}

int CTabBarUI::OverflowSlots() const {
  const int count = static_cast<int>(m_items.size());
  const RECT rc = GetPos();
  const int available = (rc.right - rc.left) - kAddButtonWidth;
  if (count == 0 || m_nMinTabWidth <= 0 || available < m_nMinTabWidth || available / count >= m_nMinTabWidth) {
    return 0;
  }
  return available / m_nMinTabWidth;
}

void CTabBarUI::RevealSelected() {
  const int slots = OverflowSlots();
  if (slots == 0 || m_nSelIndex < 0) {
    return;
  }
  if (m_nSelIndex < m_nFirstVisible) {
    m_nFirstVisible = m_nSelIndex;
  } else if (m_nSelIndex >= m_nFirstVisible + slots) {
    m_nFirstVisible = m_nSelIndex - slots + 1;
  }
}

void CTabBarUI::ScrollTabs(int nSteps) {
  if (OverflowSlots() == 0) {
    return;
  }
  m_nFirstVisible += nSteps;  // LayoutTabs keeps it inside the items.
  LayoutTabs();
}

void CTabBarUI::LayoutTabs() {
  const RECT rc = GetPos();
  const int count = static_cast<int>(m_items.size());
  const int height = rc.bottom - rc.top;
  RECT add_rect = {rc.left, rc.top, rc.left + kAddButtonWidth, rc.bottom};
  if (count > 0) {
    const int available = (rc.right - rc.left) - kAddButtonWidth;
    const int width = available / count;
    const int slots = OverflowSlots();
    if (width < m_nMinTabWidth && slots == 0) {
      return;  // Not even one tab fits: everything stays where it was.
    }
    if (slots == 0) {
      m_nFirstVisible = 0;
      m_nCurTabWidth = (m_nTabWidth * count > available) ? width : m_nTabWidth;
      const int add_left = rc.left + count * m_nCurTabWidth;
      add_rect = RECT{add_left, rc.top, add_left + kAddButtonWidth, rc.top + height};
    } else {
      // Too many to fit: the smallest width, in a strip that scrolls, with
      // the add button kept in reach at the bar's right end.
      m_nFirstVisible = std::clamp(m_nFirstVisible, 0, count - slots);
      m_nCurTabWidth = m_nMinTabWidth;
      add_rect = RECT{rc.right - kAddButtonWidth, rc.top, rc.right, rc.top + height};
    }
    const int shown_end = slots == 0 ? count : m_nFirstVisible + slots;
    for (int i = 0; i < count; ++i) {
      const int left = rc.left + (i - m_nFirstVisible) * m_nCurTabWidth;
      m_items[i]->SetPos(RECT{left, rc.top, left + m_nCurTabWidth, rc.top + height});
      m_items[i]->SetBkColor(i == m_nSelIndex ? m_dwSelColor : m_dwNorColor);
      // The kit does not clip children to their parent: a tab outside the
      // strip would be drawn over the add button or beside the bar.
      m_items[i]->SetVisible(i >= m_nFirstVisible && i < shown_end);
    }
  }
  if (m_bShowAddBtn && m_pAddBtn) {
    m_pAddBtn->SetPos(add_rect);
  }
}

void CTabBarUI::SelectTab(CControlUI* pItem) {
  if (!pItem) {
    return;
  }
  if (m_nSelIndex >= 0 && m_nSelIndex < static_cast<int>(m_items.size())) {
    m_items[m_nSelIndex]->SetBkColor(m_dwNorColor);
  }
  pItem->SetBkColor(m_dwSelColor);
  const int previous = m_nSelIndex;
  m_nSelIndex = GetTabIndex(pItem);
  if (OverflowSlots() > 0) {
    RevealSelected();
    LayoutTabs();
  }
  if (m_pCallback) {
    m_pCallback->OnTabSelected(this, previous, m_nSelIndex);
  }
}

void CTabBarUI::RemoveTab(int nIndex) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_items.size())) {
    return;
  }
  CControlUI* item = m_items[nIndex];
  m_items.erase(m_items.begin() + nIndex);
  CContainerUI::Remove(item);

  if (!m_items.empty()) {
    // A tab closed left of the strip leaves the shown tabs where they are.
    if (nIndex < m_nFirstVisible) {
      --m_nFirstVisible;
    }
    if (m_nSelIndex >= 0 && nIndex < m_nSelIndex) {
      --m_nSelIndex;
    } else if (nIndex == m_nSelIndex) {
      m_nSelIndex = static_cast<int>(m_items.size()) - 1;
      m_items[m_nSelIndex]->SetBkColor(m_dwSelColor);
      RevealSelected();
    }
    // The tabs after the closed one move up, and tabs scrolled out of the
    // strip move in, so no gap stays where it was.
    LayoutTabs();
  } else {
    m_nSelIndex = -1;
    m_nFirstVisible = 0;
  }

  if (m_pCallback) {
    m_pCallback->OnTabClosed(this, nIndex, m_nSelIndex);
  }
}

void CTabBarUI::SetTabText(int nIndex, LPCTSTR pstrText) {
  if (CControlUI* item = GetTabAt(nIndex)) {
    item->SetText(pstrText);
    item->SetToolTip(pstrText);
  }
}

int CTabBarUI::GetTabIndexById(UINT_PTR nTabId) const {
  for (size_t i = 0; i < m_items.size(); ++i) {
    auto* item = static_cast<CTabItemUI*>(m_items[i]->GetInterface(L"TabItem"));
    if (item && item->GetTabId() == nTabId) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int CTabBarUI::GetTabIndex(CControlUI* pItem) const {
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i] == pItem) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

CControlUI* CTabBarUI::GetTabAt(int nIndex) const {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_items.size())) {
    return nullptr;
  }
  return m_items[nIndex];
}

void CTabBarUI::AppendTab(CControlUI* pItem) {
  if (!pItem) {
    return;
  }
  CContainerUI::Add(pItem);
  m_items.push_back(pItem);
  pItem->SetBkColor(m_dwNorColor);
  LayoutTabs();
}

bool CTabBarUI::OnAddBtnNotify(void* pParam) {
  auto* notify = static_cast<TNotifyUI*>(pParam);
  if (notify->sType == L"click" && m_pCallback) {
    m_pCallback->OnTabAdd(this);
  }
  return true;
}

bool CTabBarUI::OnTabNotify(void* pParam) {
  auto* notify = static_cast<TNotifyUI*>(pParam);
  if (notify->pSender != this) {
    return true;
  }
  // A queued report may outlive its item, and a new item may live at the
  // same address by then: only the id identifies the item.
  const int index = GetTabIndexById(static_cast<UINT_PTR>(notify->wParam));
  if (notify->sType == L"TabItemClose") {
    if (index != -1) {
      RemoveTab(index);
    }
  } else if (notify->sType == L"TabItemClick") {
    if (index != -1) {
      SelectTab(m_items[index]);
    }
  } else if (notify->sType == L"TabItemDbClick") {
    if (m_pCallback) {
      m_pCallback->OnTabDoubleClick(this, m_nSelIndex);
    }
  }
  return true;
}
