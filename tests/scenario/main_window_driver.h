// Runs the whole program (wWinMain) on the calling thread with a manual clock
// and plays a user from the queue's idle moments: every time the program has
// nothing left to do, the next step runs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/engine_fixture.h"
#include "ui/main_wnd.h"
#include "win32/clock.h"

namespace scenario {

// A step returns false to be asked again at the next idle moment (the queue
// meanwhile lets virtual time run to the next due timer, so use it only while
// one is set).
using Step = std::function<bool()>;

// The program starts the engine itself, so the shared fixture only resets the
// layers around it and names the command line the program is started with.
class MainWindowScenario : public korvel::testing::EngineFixture {
 public:
  void SetUp() override;
  void TearDown() override;

  // Runs wWinMain with `steps`, then the tray's "退出"; returns its result.
  int RunProgram(std::vector<Step> steps);

  // The steps that end the program through the tray menu.
  static std::vector<Step> ExitThroughTray();

  // What the user sees, read from any step.
  static HWND MainHwnd();
  // The window object behind MainHwnd(), or null.
  static CMainWnd* MainWindow();
  static int TabCount();
  static std::wstring TabText(int index);
  static std::wstring WindowTitle();
  static std::wstring StatusText();
  // The browser of the page at `index` of "tab_web", or null.
  static CefRefPtr<CefBrowser> PageBrowser(int index);
  static int SelectedPage();
  static int CountDebugLines(const std::wstring& line);

  // Clicks the middle of the tab item at `index` (left of its close button).
  static bool ClickTab(int index);
  static bool ClickAddButton();

 protected:
  std::uint64_t NowMs() const { return clock_->NowMs(); }
  // A step that moves virtual time on by `ms`, so that timers due by then fire.
  Step AdvanceBy(std::uint64_t ms);
  // Clicks the centre of the control named `name` in the main window.
  static bool ClickControl(const wchar_t* name);

  std::shared_ptr<win32::ManualClock> clock_;
  // Steps that did not run because the program ended first.
  std::size_t steps_left_ = 0;
};

}  // namespace scenario
