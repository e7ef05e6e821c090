// The start-up, loop and reset every engine-facing test shares: the engine's
// runtime, the sim backend and the Windows layer are returned to their first
// state before and after each test, so no test sees what another left, and a
// browser object still in memory after the reset is reported as a leak.
// Header-only: it needs the engine library, which the programs that include
// it link anyway, and nothing more.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/testing.h"
#include "include/cef_app.h"
#include "korvel/sim/driver.h"
#include "win32/idle.h"
#include "win32/testing.h"
#include "windows.h"

namespace korvel::testing {

// Finishes browsers the sim engine still holds, shuts the engine down and
// forgets the Windows layer's windows, queue, clock and hooks; in this order,
// since the engine closes its browsers through windows that must still exist.
inline void ResetEngineAndLayers() {
  korvel::sim::Reset();
  engine::testing::ResetForTesting();
  win32::ResetForTesting();
}

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineAndLayers(); }
  void TearDown() override {
    ResetEngineAndLayers();
    EXPECT_EQ(korvel::sim::BrowserObjectCount(), 0) << "a browser reference leaked";
  }

  // What the engine reads as the process's command line from now on, instead
  // of the test program's own arguments.
  static void UseProcessCommandLine(const std::wstring& command_line) {
    engine::testing::SetProcessCommandLine(command_line);
  }

  // Starts the engine as the program does (no application object, default
  // settings), reading `command_line` as the process's command line.
  static void StartEngine(const std::wstring& command_line = L"korvel.exe") {
    UseProcessCommandLine(command_line);
    ASSERT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
  }

  // Runs the UI thread's queue until nothing is left to do, the engine's IO
  // thread work and timers due in virtual time included.
  static void RunLoop() { win32::RunUntilIdle(); }

  // A visible 800x600 top-level window of its own class, for browsers and
  // windows under test to live in.
  static HWND MakeHostWindow(const wchar_t* class_name) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = &DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = class_name;
    RegisterClassExW(&window_class);
    return CreateWindowExW(0, class_name, L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
  }
};

}  // namespace korvel::testing
