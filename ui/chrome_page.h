// One tab page of the main window: content from "ChromePage.xml" holding the
// page's browser host control "cefwebkit".
#pragma once

#include "UIlib.h"
#include "ui/cef_webkit_ui.h"

class CChromePage : public DuiLib::CContainerUI {
 public:
  explicit CChromePage(bool bNewTab);
  ~CChromePage() override;

  // CControlUI: called after the page's children are initialised.
  void Init() override;

  // Places the browser below the window's top band.
  void ResizeBrowser(int width, int height);
  // Asks the page's browser to close.
  void Close();

  CCefWebkitUI* GetWebkit() const { return m_pWebkit; }

  // Height of the caption and tab band the browser does not cover.
  static const int kTopBandHeight = 66;

  bool m_bNewTab;
  CCefWebkitUI* m_pWebkit;
  DuiLib::CControlUI* m_pAddressBar;
};

// Creates the system's own controls for page markup.
class CControlCallback : public DuiLib::IDialogBuilderCallback {
 public:
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
};
