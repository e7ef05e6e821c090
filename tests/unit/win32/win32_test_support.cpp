/*
 * Records every message that reaches windows of the test classes and lets a test answer it in
 * place of the default procedure. The log and the current answer are shared by all windows, so
 * SetUp and TearDown empty them around each test. Windows come from Create, messages arrive
 * through RecordingProc, and tests read them back with Log or Messages.
 */
#include "win32_test_support.h"

#include <algorithm>

#include "win32/idle.h"

namespace win32_test {
namespace {

Answer& TheAnswer() {
  static Answer answer;
  return answer;
}

// Logs before asking the answer, so answered messages are recorded too. An answer of 0 is still an
// answer; only nullopt passes the message on to DefWindowProcW.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  TheLog().push_back({hwnd, message, wparam, lparam});
  if (TheAnswer()) {
    // A copy: the answer may replace itself.
    Answer answer = TheAnswer();
    if (auto result = answer(hwnd, message, wparam, lparam)) return *result;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// Returns void because ASSERT_NE leaves the function with a plain return.
void RegisterRecordingClass(const wchar_t* name, UINT style) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = style;
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = name;
  ASSERT_NE(RegisterClassExW(&wc), 0);
}

}  // namespace

std::vector<Received>& TheLog() {
  static std::vector<Received> log;
  return log;
}

void WindowTest::SetUp() {
  win32::ResetForTesting();
  TheLog().clear();
  TheAnswer() = nullptr;
  RegisterRecordingClass(kClass, CS_HREDRAW | CS_VREDRAW);
  RegisterRecordingClass(kDoubleClickClass, CS_DBLCLKS);
}

void WindowTest::TearDown() {
  // Dropped before the reset, since an answer may capture locals of a test body that has already
  // ended.
  TheAnswer() = nullptr;
  win32::ResetForTesting();
  TheLog().clear();
}

HWND WindowTest::Create(DWORD style, HWND parent, RECT rect, const wchar_t* class_name) {
  // Turns edges into a size: {100, 100, 500, 400} becomes 400 by 300 at (100, 100).
  return CreateWindowExW(0, class_name, L"title", style, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

std::vector<Received> WindowTest::Log(std::vector<UINT> only) const {
  std::vector<Received> out;
  for (const auto& received : TheLog()) {
    // An empty list selects every message. The order of arrival is kept.
    if (only.empty() || std::find(only.begin(), only.end(), received.message) != only.end()) out.push_back(received);
  }
  return out;
}

std::vector<UINT> WindowTest::Messages(std::vector<UINT> only) const {
  std::vector<UINT> out;
  for (const auto& received : Log(std::move(only))) out.push_back(received.message);
  return out;
}

void WindowTest::Clear() { TheLog().clear(); }

void WindowTest::SetAnswer(Answer answer) { TheAnswer() = std::move(answer); }

int WindowTest::Pump() { return win32::RunUntilIdle().dispatched; }

}  // namespace win32_test
