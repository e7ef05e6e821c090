// CWndShadow: the drop shadow of kit windows. Shadows are drawn by a display
// backend that renders; headless, a shadow only keeps its settings.
#pragma once

#include "uikit/base.h"

namespace DuiLib {

class CWndShadow {
 public:
  // Records the module instance shadow windows would be created for.
  static bool Initialize(HINSTANCE hInstance);
  static HINSTANCE GetInstance();

  void Create(HWND hParentWnd) { parent_ = hParentWnd; }
  HWND GetParent() const { return parent_; }
  bool SetSize(int NewSize = 0);
  int GetSize() const { return size_; }
  bool SetColor(COLORREF NewColor = 0) { color_ = NewColor; return true; }
  COLORREF GetColor() const { return color_; }

 private:
  HWND parent_ = nullptr;
  int size_ = 0;
  COLORREF color_ = 0;
};

}  // namespace DuiLib
