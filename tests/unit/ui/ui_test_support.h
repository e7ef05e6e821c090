// Shared helpers of the system's control tests: a clean Windows layer per
// test and a plain window whose messages go to its paint manager first.
#pragma once

#include <gtest/gtest.h>
#include <win32/idle.h>
#include <win32/testing.h>

#include "UIlib.h"

namespace ui_test {

class KitWindow : public DuiLib::CWindowWnd {
 public:
  ~KitWindow() override {
    if (::IsWindow(hwnd_)) {
      ::DestroyWindow(hwnd_);
    }
  }
  // Creates a visible window of `cx` by `cy` at 0,0 and attaches `root`.
  bool Open(DuiLib::CControlUI* root, int cx, int cy) {
    if (Create(nullptr, L"kit", WS_POPUP | WS_VISIBLE, 0, 0, 0, cx, cy) == nullptr) {
      return false;
    }
    return root == nullptr || pm.AttachDialog(root);
  }

  DuiLib::CPaintManagerUI pm;

 protected:
  LPCTSTR GetWindowClassName() const override { return L"KorvelUiTestWindow"; }
  UINT GetClassStyle() const override { return CS_DBLCLKS; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    if (uMsg == WM_CREATE) {
      pm.Init(hwnd_);
      return 0;
    }
    LRESULT result = 0;
    if (pm.MessageHandler(uMsg, wParam, lParam, result)) {
      return result;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  }
};

// Turns a screen rectangle into `hwnd`'s client coordinates.
inline void ToClient(HWND hwnd, RECT* rc) {
  POINT corners[2] = {{rc->left, rc->top}, {rc->right, rc->bottom}};
  ::ScreenToClient(hwnd, &corners[0]);
  ::ScreenToClient(hwnd, &corners[1]);
  *rc = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { win32::ResetForTesting(); }
  void TearDown() override { win32::ResetForTesting(); }
};

}  // namespace ui_test
