// What the pages' browser host controls and the tab bar report to the main
// window.
#include <cstring>

#include "ui/display_title.h"
#include "ui/main_wnd.h"

using namespace DuiLib;

namespace {
const wchar_t kNewTabTitle[] = L"新标签页";
const wchar_t kLoadingText[] = L"页面加载中……";
// Recognises the local new-tab page in navigation URLs.
const wchar_t kNewTabUrlPattern[] = L"Html/NewTab.htm";
}  // namespace

int CMainWnd::PageIndex(CControlUI* pOwner) {
  return m_pTabWeb ? m_pTabWeb->GetItemIndex(pOwner) : -1;
}

CControlUI* CMainWnd::TabItemFor(int index) {
  return m_pTabBar ? m_pTabBar->GetTabAt(index) : nullptr;
}

// CCefWebCallback

void CMainWnd::OnLoadStart(CCefWebkitUI* pWeb, CControlUI* pOwner) {
  // The index is looked up for each event because closing a tab shifts those after it. A page that
  // is no longer in the layout gives -1 and its tab text is left alone.
  const int index = PageIndex(pOwner);
  if (index != -1) {
    if (CControlUI* item = TabItemFor(index)) {
      item->SetText(kLoadingText);
      item->SetToolTip(kLoadingText);
    }
  }
  ::OutputDebugStringW(L"   OnLoadStart 被调用了…………");
}

void CMainWnd::OnLoadEnd(CCefWebkitUI* pWeb, CControlUI* pOwner, CefRefPtr<CefBrowser> browser) {
  if (PageIndex(pOwner) != -1) {
    ::OutputDebugStringW(L"   OnLoadEnd 被调用了…………");
  }
}

void CMainWnd::OnSetAddress(CCefWebkitUI* pWeb, CControlUI* pOwner, const std::wstring& url) {
  if (PageIndex(pOwner) != -1) {
    ::OutputDebugStringW(L"   OnSetAddress 被调用了…………");
  }
}

void CMainWnd::OnSetTitle(CCefWebkitUI* pWeb, CControlUI* pOwner, const std::wstring& title) {
  // Kept as shown, so the window caption built from it later is safe too.
  pWeb->m_title = DisplayTitle(title);
  const int index = PageIndex(pOwner);
  if (index != -1 && m_pTabBar) {
    auto* page = dynamic_cast<CChromePage*>(pOwner);
    const bool new_tab = page && page->m_bNewTab;
    // A new-tab page shows the fixed title on its tab, while its own title is still kept in
    // m_title.
    m_pTabBar->SetTabText(index, new_tab ? kNewTabTitle : pWeb->m_title.c_str());
    ::OutputDebugStringW(L"   OnSetTitle 被调用了…………");
  }
}

bool CMainWnd::OnOpenNewUrl(CCefWebkitUI* pWeb, CControlUI* pOwner, const std::wstring& url) {
  ::OutputDebugStringW(L"   OnOpenNewUrl 被调用了…………");
  // The page is opened from the queue, after the engine's popup callback has
  // returned; the message's receiver frees the copy.
  auto* copy = new wchar_t[url.size() + 1];
  // The extra character is the terminator: a 5-character address copies 6. The receiver relies on
  // it, as the message carries no length.
  std::wmemcpy(copy, url.c_str(), url.size() + 1);
  if (!::PostMessageW(GetHWND(), UM_OPEN_URL, 0, reinterpret_cast<LPARAM>(copy))) {
    // A failed post leaves no receiver to free the copy, so it is released here.
    delete[] copy;
  }
  return true;
}

bool CMainWnd::OnBeforeBrowse(CCefWebkitUI* pWeb, CControlUI* pOwner, CefRefPtr<CefBrowser> browser,
                              const std::wstring& url) {
  ::OutputDebugStringW(L"   OnBeforeBrowse 被调用了…………");
  if (auto* page = dynamic_cast<CChromePage*>(pOwner)) {
    // Recomputed for each navigation, so a tab stops counting as a new-tab page once it goes
    // elsewhere, and OnSetTitle then shows the page's real title. The pattern has a forward slash
    // because it is matched against a URL, unlike the path from NewTabPagePath.
    page->m_bNewTab = url.find(kNewTabUrlPattern) != std::wstring::npos;
  }
  return false;
}

// CTabBarCallback

void CMainWnd::OnTabClosed(CTabBarUI* pBar, int nIndex, int nSelIndex) {
  if (!m_pTabWeb) {
    return;
  }
  CControlUI* item = m_pTabWeb->GetItemAt(nIndex);
  if (!item) {
    return;
  }
  if (auto* page = dynamic_cast<CChromePage*>(item)) {
    // The browser is asked to close before Remove, while the layout still holds the page.
    page->Close();
  }
  m_pTabWeb->Remove(item);
  if (m_pTabWeb->GetCount() > 0) {
    m_pTabWeb->SelectItem(nSelIndex);
  } else {
    // Closing the last tab opens a new-tab page, so the window is not left without one.
    OpenPage(NewTabPagePath(), true);
  }
}

void CMainWnd::OnTabSelected(CTabBarUI* pBar, int nOldIndex, int nNewIndex) {
  if (!m_pTabWeb) {
    return;
  }
  auto* page = dynamic_cast<CChromePage*>(m_pTabWeb->GetItemAt(nNewIndex));
  if (!page) {
    return;
  }
  CControlUI* found = page->FindSubControl(L"cefwebkit");
  auto* webkit = found ? static_cast<CCefWebkitUI*>(found->GetInterface(L"CefWebkit")) : nullptr;
  if (!webkit) {
    return;
  }

  if (page->m_pAddressBar) {
    if (page->m_bNewTab) {
      page->m_pAddressBar->SetText(L"");
    } else if (page->m_pAddressBar->GetText().IsEmpty()) {
      const std::wstring url = webkit->GetURL();
      if (!url.empty()) {
        page->m_pAddressBar->SetText(url.c_str());
      }
    }
  }

  m_pTabWeb->SelectItem(nNewIndex);

  std::wstring title;
  // The empty check comes first, so a page that has not reported a title shows the product name
  // alone, even on a new tab. Otherwise a title "Docs" gives "Docs - " followed by the product
  // name.
  if (webkit->m_title.empty()) {
    title = kProductDisplayName;
  } else if (page->m_bNewTab) {
    title = std::wstring(kNewTabTitle) + L" - " + kProductDisplayName;
  } else {
    title = webkit->m_title + L" - " + kProductDisplayName;
  }
  ::SetWindowTextW(GetHWND(), title.c_str());
}

void CMainWnd::OnTabAdd(CTabBarUI* pBar) { OpenPage(NewTabPagePath(), true); }

void CMainWnd::OnTabDoubleClick(CTabBarUI* pBar, int nSelIndex) {
  if (pBar) {
    // Removal goes through the tab bar so that OnTabClosed drops the matching page. Removing just
    // the page here would put tab and page indexes out of step.
    pBar->RemoveTab(nSelIndex);
  }
}
