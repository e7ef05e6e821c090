// Shared by the tray tests: a window on the headless display whose icon the
// layer knows (so its callback messages reach the window's queue) and a real
// tray area that shows the same icon on the desktop of the GUI session.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <vector>

#include "tray/tray_area.h"

namespace tray_test {

constexpr UINT kTrayMessage = WM_USER + 20;
constexpr UINT kIconId = 7;

class TrayFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A tray area with these options (the fixture starts with the defaults).
  void UseOptions(win32::gtk::TrayOptions options);

  // Adds the icon to the layer, then answers what the tray area answers for
  // the layer's merged record.
  bool AddIcon(const wchar_t* tip, HICON icon);
  // Applies `change` (NIF_* flags and fields) in the layer, then passes the
  // merged record on to the tray area.
  bool ModifyIcon(const NOTIFYICONDATAW& change);
  NOTIFYICONDATAW Record() const;

  // The mouse messages (lParam) of the callback messages that reached the
  // window so far and have not been taken yet.
  std::vector<LPARAM> TakeCallbacks();
  // Waits until `count` callback messages arrived, then takes them.
  std::vector<LPARAM> WaitForCallbacks(std::size_t count);

  // The debug lines the tray wrote.
  static std::vector<std::wstring> TrayLines();

  win32::gtk::TrayHost Host() const { return tray_->HostOf(hwnd_, kIconId); }

  HWND hwnd_ = nullptr;
  HICON korvel_icon_ = nullptr;  // resources/korvel.ico, through the executable's resource script.
  std::unique_ptr<win32::gtk::TrayArea> tray_;
  std::vector<LPARAM> callbacks_;
};

}  // namespace tray_test
