/*
 * Keeps one icon in two places: the layer's record, changed through Shell_NotifyIconW, and the
 * tray area under test, which is handed the layer's merged record. Clicks come back as
 * kTrayMessage in the queue of hwnd_, and callbacks_ gathers them until a test takes them. SetUp
 * builds the window, the icon and a default tray area, which UseOptions can replace before icons
 * are added.
 */
#include "tray_fixture.h"

#include <gtk/gtk.h>

#include <cwchar>

#include "gui/support/glib_loop.h"
#include "win32/debug_output.h"
#include "win32/testing.h"
#include "win32/testing/headless_display.h"

namespace tray_test {

void TrayFixture::SetUp() {
  // The item's Id comes from the program name.
  g_set_prgname("gui_tray");
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display: run through scripts/gui-session";
  win32::ResetForTesting();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TrayTestWindow";
  ASSERT_NE(RegisterClassExW(&wc), 0);
  hwnd_ = CreateWindowExW(0, L"TrayTestWindow", L"tray owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(hwnd_, nullptr);
  korvel_icon_ = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(106));
  ASSERT_NE(korvel_icon_, nullptr) << "resources.rc and korvel.ico belong beside the test executable";
  tray_ = win32::gtk::CreateTrayArea();
}

void TrayFixture::TearDown() {
  // The tray area goes first, while the layer its icons refer to has not been reset yet.
  tray_.reset();
  // Lets what the removed items and icons still had in flight go out now,
  // not into the next test.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  win32::ResetForTesting();
}

void TrayFixture::UseOptions(win32::gtk::TrayOptions options) {
  // The old area is destroyed before the new one is made, so two never exist together and icons
  // added earlier are lost.
  tray_.reset();
  tray_ = win32::gtk::CreateTrayArea(std::move(options));
}

NOTIFYICONDATAW TrayFixture::Record() const {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = hwnd_;
  data.uID = kIconId;
  return data;
}

bool TrayFixture::AddIcon(const wchar_t* tip, HICON icon) {
  NOTIFYICONDATAW data = Record();
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kTrayMessage;
  data.hIcon = icon;
  // Record zeroed the buffer and the last element is never written, so a long tip is cut but stays
  // terminated.
  std::wcsncpy(data.szTip, tip, std::size(data.szTip) - 1);
  EXPECT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  const auto merged = win32::Headless()->FindTrayIcon(hwnd_, kIconId);
  // The layer's refusal fails the test, while the tray area's is returned, since some tests expect
  // it.
  return merged.has_value() && tray_->Add(*merged);
}

bool TrayFixture::ModifyIcon(const NOTIFYICONDATAW& change) {
  NOTIFYICONDATAW data = change;
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data));
  const auto merged = win32::Headless()->FindTrayIcon(hwnd_, kIconId);
  return merged.has_value() && tray_->Modify(*merged);
}

std::vector<LPARAM> TrayFixture::TakeCallbacks() {
  MSG msg;
  while (PeekMessageW(&msg, hwnd_, kTrayMessage, kTrayMessage, PM_REMOVE)) {
    EXPECT_EQ(msg.wParam, kIconId);
    callbacks_.push_back(msg.lParam);
  }
  std::vector<LPARAM> taken;
  // The swap empties the buffer, so the next call reports only newer messages.
  taken.swap(callbacks_);
  return taken;
}

std::vector<LPARAM> TrayFixture::WaitForCallbacks(std::size_t count) {
  // The outcome is not checked here: callers compare the list, which shows what is missing or
  // extra.
  korvel::testing::IterateUntil([&] {
    MSG msg;
    while (PeekMessageW(&msg, hwnd_, kTrayMessage, kTrayMessage, PM_REMOVE)) {
      EXPECT_EQ(msg.wParam, kIconId);
      callbacks_.push_back(msg.lParam);
    }
    return callbacks_.size() >= count;
  });
  return TakeCallbacks();
}

std::vector<std::wstring> TrayFixture::TrayLines() {
  std::vector<std::wstring> lines;
  for (const std::wstring& line : win32::DebugOutput::Lines()) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (line.rfind(L"Tray: ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

}  // namespace tray_test
