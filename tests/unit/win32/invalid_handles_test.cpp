// Bad handles and null pointers give the failure result, never a crash.
#include <gtest/gtest.h>

#include <functional>

#include "win32_test_support.h"

namespace win32_test {
namespace {

// A handle value that must not belong to a live window while these tests run. It is not null,
// because several calls give a null handle a meaning of its own.
const HWND kDead = reinterpret_cast<HWND>(0x7777770);

// One API call with a dead window. The functions signal failure differently, by FALSE, zero or a
// null handle, so each lambda turns its own function's result into a plain bool and one test body
// serves them all.
struct BadCall {
  const char* name;
  std::function<bool()> failed;  // Calls with kDead; true when it failed.
};

// Takes the window fixture for its setup and a BadCall as the parameter, so each row runs as a
// test of its own.
class InvalidHandleTest : public WindowTest, public ::testing::WithParamInterface<BadCall> {};

TEST_P(InvalidHandleTest, FailsWithInvalidWindowHandle) {
  // Cleared first, so that an error left by an earlier call cannot satisfy the check below. The
  // error code matters as much as the result: ShowWindow also returns FALSE for a window that was
  // hidden, and GetWindowLongPtrW returns 0 for a stored zero.
  SetLastError(0);
  EXPECT_TRUE(GetParam().failed());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

// Valid places for output, which leave the dead handle as the only bad argument. They sit at
// namespace scope because the lambdas in the table below cannot capture anything there.
RECT rect_out;
POINT point_out;
wchar_t text_out[8];

// The name of each row becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Calls, InvalidHandleTest,
    ::testing::Values(BadCall{"SendMessage", [] { return SendMessageW(kDead, WM_USER, 0, 0) == 0; }},
                      BadCall{"DestroyWindow", [] { return !DestroyWindow(kDead); }},
                      BadCall{"ShowWindow", [] { return !ShowWindow(kDead, SW_SHOW); }},
                      BadCall{"MoveWindow", [] { return !MoveWindow(kDead, 0, 0, 1, 1, TRUE); }},
                      BadCall{"SetWindowPos", [] { return !SetWindowPos(kDead, nullptr, 0, 0, 1, 1, 0); }},
                      BadCall{"GetWindowRect", [] { return !GetWindowRect(kDead, &rect_out); }},
                      BadCall{"GetClientRect", [] { return !GetClientRect(kDead, &rect_out); }},
                      BadCall{"ClientToScreen", [] { return !ClientToScreen(kDead, &point_out); }},
                      BadCall{"GetWindowLongPtr", [] { return GetWindowLongPtrW(kDead, GWLP_USERDATA) == 0; }},
                      BadCall{"SetWindowLongPtr", [] { return SetWindowLongPtrW(kDead, GWLP_USERDATA, 1) == 0; }},
                      BadCall{"SetWindowText", [] { return !SetWindowTextW(kDead, L"x"); }},
                      BadCall{"GetWindowText", [] { return GetWindowTextW(kDead, text_out, 8) == 0; }},
                      BadCall{"SetProp", [] { return !SetPropW(kDead, L"p", nullptr); }},
                      BadCall{"GetProp", [] { return GetPropW(kDead, L"p") == nullptr; }},
                      BadCall{"GetParent", [] { return GetParent(kDead) == nullptr; }},
                      BadCall{"SetParent", [] { return SetParent(kDead, nullptr) == nullptr; }},
                      BadCall{"GetWindow", [] { return GetWindow(kDead, GW_CHILD) == nullptr; }},
                      BadCall{"GetAncestor", [] { return GetAncestor(kDead, GA_ROOT) == nullptr; }},
                      BadCall{"GetClassName", [] { return GetClassNameW(kDead, text_out, 8) == 0; }},
                      BadCall{"ThreadProcessId", [] { return GetWindowThreadProcessId(kDead, nullptr) == 0; }},
                      BadCall{"SetForeground", [] { return !SetForegroundWindow(kDead); }},
                      BadCall{"SetFocus", [] { return SetFocus(kDead) == nullptr; }},
                      BadCall{"SetCapture", [] { return SetCapture(kDead) == nullptr; }},
                      BadCall{"EnableWindow", [] { return !EnableWindow(kDead, TRUE); }},
                      BadCall{"InvalidateRect", [] { return !InvalidateRect(kDead, nullptr, TRUE); }},
                      BadCall{"UpdateWindow", [] { return !UpdateWindow(kDead); }},
                      BadCall{"GetDC", [] { return GetDC(kDead) == nullptr; }},
                      BadCall{"SetTimer", [] { return SetTimer(kDead, 1, 10, nullptr) == 0; }},
                      BadCall{"DefWindowProc", [] { return DefWindowProcW(kDead, WM_CLOSE, 0, 0) == 0; }},
                      BadCall{"PostMessage", [] { return !PostMessageW(kDead, WM_USER, 0, 0); }}),
    [](const auto& info) { return info.param.name; });

using NullPointerTest = WindowTest;

// The window is alive here, so in the calls that take it the null pointer is what has to be
// refused.
TEST_F(NullPointerTest, NullOutputsAndInputsAreRefused) {
  HWND hwnd = Create();
  EXPECT_FALSE(GetWindowRect(hwnd, nullptr));
  EXPECT_FALSE(GetClientRect(hwnd, nullptr));
  EXPECT_FALSE(ClientToScreen(hwnd, nullptr));
  // The count claims room for 10 characters, so the null buffer has to be noticed by itself and
  // not through a zero size.
  EXPECT_EQ(GetWindowTextW(hwnd, nullptr, 10), 0);
  EXPECT_FALSE(SetPropW(hwnd, nullptr, nullptr));
  EXPECT_EQ(RegisterClassExW(nullptr), 0);
  EXPECT_FALSE(GetClassInfoExW(nullptr, kClass, nullptr));
  EXPECT_FALSE(EnumWindows(nullptr, 0));
  EXPECT_FALSE(GetCursorPos(nullptr));
  EXPECT_FALSE(TrackMouseEvent(nullptr));
  EXPECT_FALSE(GetWindowPlacement(hwnd, nullptr));
  EXPECT_FALSE(TranslateMessage(nullptr));
  // The class name is null here; the two calls after it name a real class and fail because of
  // their parent.
  EXPECT_EQ(CreateWindowExW(0, nullptr, nullptr, 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  // A WS_CHILD window needs a parent. Having none and having a dead one are told apart by the
  // error code, so each code is read straight after its call, before another call can replace it.
  EXPECT_EQ(CreateWindowExW(0, kClass, nullptr, WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
  EXPECT_EQ(CreateWindowExW(0, kClass, nullptr, WS_CHILD, 0, 0, 1, 1, kDead, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  // The queries about a window answer false for null and for a dead handle alike.
  EXPECT_FALSE(IsWindow(nullptr));
  EXPECT_FALSE(IsWindow(kDead));
  EXPECT_FALSE(IsWindowVisible(kDead));
}

}  // namespace
}  // namespace win32_test
