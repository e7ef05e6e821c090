/*
 * Keeps one module handle for all shadows, and a size for each shadow that must lie from 0 to 20.
 */
#include "uikit/wnd_shadow.h"

namespace DuiLib {

namespace {

HINSTANCE& ShadowInstance() {
  static HINSTANCE instance = nullptr;
  return instance;
}

}  // namespace

bool CWndShadow::Initialize(HINSTANCE hInstance) {
  ShadowInstance() = hInstance;
  return true;
}

HINSTANCE CWndShadow::GetInstance() { return ShadowInstance(); }

bool CWndShadow::SetSize(int NewSize) {
  if (NewSize < 0 || NewSize > 20) {
    return false;
  }
  // Reached with a valid size; a rejected one leaves size_ unchanged.
  size_ = NewSize;
  return true;
}

}  // namespace DuiLib
