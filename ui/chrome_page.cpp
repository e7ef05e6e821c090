/*
 * Builds a tab page from markup and forwards resizing and closing to the browser control inside
 * it. While the markup is parsed, CControlCallback supplies that control; Init then looks up the
 * named controls. Before Init, or if the browser control is not found, ResizeBrowser and Close do
 * nothing.
 */
#include "ui/chrome_page.h"

using namespace DuiLib;

CControlUI* CControlCallback::CreateControl(LPCTSTR pstrClass) {
  if (wcscmp(pstrClass, L"CefWebkit") == 0) {
    return new CCefWebkitUI();
  }
  return nullptr;
}

CChromePage::CChromePage(bool bNewTab) : m_bNewTab(bNewTab), m_pWebkit(nullptr), m_pAddressBar(nullptr) {
  CDialogBuilder builder;
  CControlCallback callback;
  CControlUI* content = builder.Create(L"ChromePage.xml", nullptr, &callback, nullptr, nullptr);
  if (auto* container = dynamic_cast<CContainerUI*>(content)) {
    Add(container);
  } else {
    delete content;  // Not a container: the page stays empty.
  }
}

CChromePage::~CChromePage() = default;

void CChromePage::Init() {
  // A skin that names some other control "cefwebkit" gets no browser control
  // rather than a wrong cast.
  CControlUI* webkit = FindSubControl(L"cefwebkit");
  m_pWebkit = webkit ? static_cast<CCefWebkitUI*>(webkit->GetInterface(L"CefWebkit")) : nullptr;
  m_pAddressBar = FindSubControl(L"address_bar");
}

// A size of 900 by 600 places the browser at y = 66 with a height of 600 - 66 = 534. Zero by zero
// is ignored.
void CChromePage::ResizeBrowser(int width, int height) {
  if (width == 0 && height == 0) {
    return;
  }
  if (!m_pWebkit) {
    return;
  }
  HWND host = m_pWebkit->GetHostWindow();
  if (host && ::IsWindow(host)) {
    ::MoveWindow(host, 0, kTopBandHeight, width, height - kTopBandHeight, TRUE);
  }
}

void CChromePage::Close() {
  if (m_pWebkit) {
    m_pWebkit->CloseBrowser();
  }
}
