// What a browser host control tells the main window about its page.
#pragma once

#include <string>

#include "UIlib.h"
#include "include/cef_browser.h"

class CCefWebkitUI;

class CCefWebCallback {
 public:
  // A frame of the page started loading.
  virtual void OnLoadStart(CCefWebkitUI* pWeb, DuiLib::CControlUI* pOwner) = 0;
  // A frame of the page finished loading.
  virtual void OnLoadEnd(CCefWebkitUI* pWeb, DuiLib::CControlUI* pOwner,
                         CefRefPtr<CefBrowser> browser) = 0;
  // The page's address changed.
  virtual void OnSetAddress(CCefWebkitUI* pWeb, DuiLib::CControlUI* pOwner,
                            const std::wstring& url) = 0;
  // The page's title changed.
  virtual void OnSetTitle(CCefWebkitUI* pWeb, DuiLib::CControlUI* pOwner,
                          const std::wstring& title) = 0;
  // The page asked for a new window: true cancels the engine's own popup.
  virtual bool OnOpenNewUrl(CCefWebkitUI* pWeb, DuiLib::CControlUI* pOwner,
                            const std::wstring& url) = 0;
  // A navigation is about to start: true cancels it.
  virtual bool OnBeforeBrowse(CCefWebkitUI* pWeb, DuiLib::CControlUI* pOwner,
                              CefRefPtr<CefBrowser> browser, const std::wstring& url) = 0;
};
