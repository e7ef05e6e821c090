// Shared fixture of the window-layer tests: a window class whose procedure
// records every message and lets a test answer chosen messages itself.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "win32/testing.h"

namespace win32_test {

struct Received {
  HWND hwnd;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

using Answer = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

class WindowTest : public ::testing::Test {
 protected:
  static constexpr const wchar_t* kClass = L"RecordingWindow";
  static constexpr const wchar_t* kDoubleClickClass = L"RecordingDblClkWindow";

  void SetUp() override;
  void TearDown() override;

  // A top-level window (or a child of `parent` with WS_CHILD in `style`).
  HWND Create(DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr, RECT rect = {100, 100, 500, 400},
              const wchar_t* class_name = kClass);

  // Messages received since the last Clear(), optionally only these ones.
  std::vector<Received> Log(std::vector<UINT> only = {}) const;
  std::vector<UINT> Messages(std::vector<UINT> only = {}) const;
  void Clear();
  // Answers messages before the default procedure sees them.
  void SetAnswer(Answer answer);
  // Dispatches everything ready, like a message loop.
  int Pump();
};

// Messages a window of this fixture got, in order.
std::vector<Received>& TheLog();

}  // namespace win32_test

inline bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }
