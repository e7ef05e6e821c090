/*
 * Runs the real program and feeds it user actions through the queue's idle hook. RunProgram
 * appends the tray exit to the test's steps, installs the hook and blocks in wWinMain until the
 * program ends, so steps run nested inside that call. The static readers and click helpers look
 * the window up afresh on each call and return a sentinel or false when a part is absent, which
 * lets a step call them at any moment. SetUp must have run before a step uses the clock.
 */
#include "main_window_driver.h"

#include "app/win_main.h"
#include "win32/debug_output.h"
#include "win32/testing/headless_display.h"
#include "win32/testing/headless_user.h"
#include "win32/idle.h"
#include "win32/testing.h"

namespace scenario {

void MainWindowScenario::SetUp() {
  EngineFixture::SetUp();
  clock_ = win32::InstallManualClock();
  UseProcessCommandLine(L"korvel.exe");
}

void MainWindowScenario::TearDown() {
  // RunProgram resets the hook itself after a normal return. This covers a run that did not get
  // that far, as the hook's steps may refer to locals of a finished test.
  win32::SetIdleHook(nullptr);
  EngineFixture::TearDown();
}

int MainWindowScenario::RunProgram(std::vector<Step> steps) {
  // The exit comes last, so the program is asked to end only after each of the test's steps has
  // returned true.
  for (Step& step : ExitThroughTray()) {
    steps.push_back(std::move(step));
  }
  // The list and the position are shared because std::function copies its closure; all copies then
  // advance one index, which is also read after the run.
  auto shared = std::make_shared<std::vector<Step>>(std::move(steps));
  auto next = std::make_shared<std::size_t>(0);
  win32::SetIdleHook([shared, next]() {
    // Idle moments before the window exists (or after it is gone) are not the user's.
    if (*next >= shared->size() || MainWindow() == nullptr) {
      return false;
    }
    // The index moves only after a step returns true, so a refused step is the one asked again.
    if (!(*shared)[*next]()) {
      return false;
    }
    ++*next;
    return true;
  });
  const int result = wWinMain(::GetModuleHandleW(nullptr), nullptr, const_cast<LPWSTR>(L""), SW_SHOW);
  win32::SetIdleHook(nullptr);
  // Counts the appended tray step too: with two test steps and a program that ends after the
  // first, this is 3 - 1 = 2.
  steps_left_ = shared->size() - *next;
  return result;
}

std::vector<Step> MainWindowScenario::ExitThroughTray() {
  return {[] {
    if (auto* display = win32::Headless()) {
      // Queued before the click, so the answer is waiting when the right click opens the menu.
      display->PushMenuChoice(CMainWnd::IDM_TRAY_EXIT);
    }
    return win32::user::ClickTrayIcon(win32::user::MouseButton::Right);
  }};
}

HWND MainWindowScenario::MainHwnd() { return ::FindWindowW(L"MainWndClass", nullptr); }

CMainWnd* MainWindowScenario::MainWindow() {
  HWND hwnd = MainHwnd();
  if (!hwnd) {
    return nullptr;
  }
  // The stored pointer is read back as the base class and only then cast down, so an object of
  // another class gives null instead of a wrong pointer.
  auto* object = reinterpret_cast<DuiLib::CWindowWnd*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return object ? dynamic_cast<CMainWnd*>(object) : nullptr;
}

int MainWindowScenario::TabCount() {
  CMainWnd* wnd = MainWindow();
  // -1 keeps "no tab bar" apart from a bar with zero tabs.
  return wnd && wnd->GetTabBar() ? wnd->GetTabBar()->GetTabCount() : -1;
}

std::wstring MainWindowScenario::TabText(int index) {
  CMainWnd* wnd = MainWindow();
  DuiLib::CControlUI* item = wnd && wnd->GetTabBar() ? wnd->GetTabBar()->GetTabAt(index) : nullptr;
  return item ? std::wstring(item->GetText().GetData()) : L"<no tab>";
}

std::wstring MainWindowScenario::WindowTitle() {
  // Zeroed, so a missing window gives an empty title. Longer titles are cut to 255 characters.
  wchar_t text[256] = {};
  ::GetWindowTextW(MainHwnd(), text, 256);
  return text;
}

std::wstring MainWindowScenario::StatusText() {
  CMainWnd* wnd = MainWindow();
  return wnd && wnd->GetStatusText() ? std::wstring(wnd->GetStatusText()->GetText().GetData())
                                     : L"<no status>";
}

CefRefPtr<CefBrowser> MainWindowScenario::PageBrowser(int index) {
  CMainWnd* wnd = MainWindow();
  if (!wnd || !wnd->GetTabWeb()) {
    return nullptr;
  }
  auto* page = dynamic_cast<CChromePage*>(wnd->GetTabWeb()->GetItemAt(index));
  return page && page->m_pWebkit ? page->m_pWebkit->GetBrowser() : nullptr;
}

int MainWindowScenario::SelectedPage() {
  CMainWnd* wnd = MainWindow();
  // -2 means there is no page container, distinct from the -1 that stands for no selection.
  return wnd && wnd->GetTabWeb() ? wnd->GetTabWeb()->GetCurSel() : -2;
}

int MainWindowScenario::CountDebugLines(const std::wstring& line) {
  int count = 0;
  for (const std::wstring& written : win32::DebugOutput::Lines()) {
    count += written == line ? 1 : 0;
  }
  return count;
}

bool MainWindowScenario::ClickTab(int index) {
  CMainWnd* wnd = MainWindow();
  DuiLib::CControlUI* item = wnd && wnd->GetTabBar() ? wnd->GetTabBar()->GetTabAt(index) : nullptr;
  if (!item) {
    return false;
  }
  const RECT rc = item->GetPos();
  // A third of the way across keeps clear of the close button: a tab from 100 to 190 is clicked at
  // 130.
  return win32::user::ClickAt(MainHwnd(), rc.left + (rc.right - rc.left) / 3, (rc.top + rc.bottom) / 2);
}

bool MainWindowScenario::ClickAddButton() {
  CMainWnd* wnd = MainWindow();
  DuiLib::CControlUI* add = wnd && wnd->GetTabBar() ? wnd->GetTabBar()->GetAddButton() : nullptr;
  if (!add) {
    return false;
  }
  const RECT rc = add->GetPos();
  return win32::user::ClickAt(MainHwnd(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

Step MainWindowScenario::AdvanceBy(std::uint64_t ms) {
  return [this, ms] {
    clock_->Advance(ms);
    return true;
  };
}

bool MainWindowScenario::ClickControl(const wchar_t* name) {
  CMainWnd* wnd = MainWindow();
  // Any control will do here; it only leads to the manager, which finds names across the whole
  // window.
  DuiLib::CControlUI* any = wnd ? wnd->GetTabWeb() : nullptr;
  DuiLib::CControlUI* control = any && any->GetManager() ? any->GetManager()->FindControl(name) : nullptr;
  if (!control) {
    return false;
  }
  const RECT rc = control->GetPos();
  return win32::user::ClickAt(MainHwnd(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

}  // namespace scenario
