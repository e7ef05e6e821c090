// The window's life: the close button only hides it, the tray brings it back,
// and "退出" ends the program cleanly with pages still loading.
#include <ostream>
#include <string>

#include "korvel/sim/driver.h"
#include "korvel/sim/page_events.h"
#include "main_window_driver.h"
#include "win32/testing/headless_display.h"
#include "win32/testing/headless_user.h"

namespace scenario {
namespace {

using WindowLifeScenario = MainWindowScenario;

// A snapshot taken inside a step and checked after the program has ended. The defaults describe a
// step that never ran: no window, and -1 tabs, which no real count can equal. The browser
// reference is kept so that a later snapshot can be compared with it.
struct WindowState {
  bool exists = false;
  bool visible = false;
  int tabs = -1;
  CefRefPtr<CefBrowser> first_page;
};

// Existence and visibility are asked separately, so a hidden window (exists, not visible) can be
// told from a destroyed one. A null handle gives false for both without asking Windows.
WindowState Observe() {
  HWND hwnd = MainWindowScenario::MainHwnd();
  return {hwnd != nullptr && ::IsWindow(hwnd) != FALSE, hwnd && ::IsWindowVisible(hwnd) != FALSE, MainWindowScenario::TabCount(),
          MainWindowScenario::PageBrowser(0)};
}

TEST_F(WindowLifeScenario, CloseButtonHidesAndTrayClickShowsTheSamePages) {
  korvel::sim::SetSite("https://b.test/", korvel::sim::SiteEntry::Page("<title>B</title>"));
  WindowState before;
  WindowState hidden;
  WindowState shown;
  const int result = RunProgram({
      [&] {
        korvel::sim::PopupRequest request;
        request.url = "https://b.test/";
        // The popup becomes a second tab, so the checks below cover a page opened at run time as
        // well as the first one.
        korvel::sim::OpenPopup(MainWindowScenario::PageBrowser(0), request);
        return true;
      },
      [&] {
        // Taken in the same step as the click, just ahead of it, so it is the state the close
        // button acts on.
        before = Observe();
        return ClickControl(L"btn_sys_close");
      },
      [&] {
        hidden = Observe();
        return win32::user::ClickTrayIcon(win32::user::MouseButton::Left);
      },
      [&] {
        shown = Observe();
        return true;
      },
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(before.visible);
  EXPECT_TRUE(hidden.exists);
  EXPECT_FALSE(hidden.visible);
  EXPECT_TRUE(shown.visible);
  // The fixed count comes first: comparing with before.tabs alone would also pass if both
  // snapshots still held -1.
  EXPECT_EQ(shown.tabs, 2);
  EXPECT_EQ(shown.tabs, before.tabs);
  ASSERT_TRUE(before.first_page);
  ASSERT_TRUE(shown.first_page);
  // Equal tab counts would not notice pages that were closed and opened again; the browser's
  // identity does. Both references are asserted first because a null one cannot be called.
  EXPECT_TRUE(shown.first_page->IsSame(before.first_page));
}

// The desktop's notification area, put back as the other tests expect it.
class NotificationArea {
 public:
  explicit NotificationArea(bool present) { Set(present); }
  ~NotificationArea() { Set(true); }
  static void Set(bool present) {
    // Does nothing without a headless display; the test that uses this class asserts at its end
    // that there is one.
    if (auto* display = win32::Headless()) display->SetNotificationArea(present);
  }
};

// The area is set twice, before the program starts and again just before the click, so a case can
// make it appear or vanish while the program runs.
struct CloseWithoutTrayCase {
  const char* name;
  bool area_at_start;
  bool area_before_close;
  bool hides;  // Else the program ends as "退出" ends it.
};

// Found by GoogleTest through the parameter's namespace; failures then show the case's name
// instead of the raw bytes of the struct.
void PrintTo(const CloseWithoutTrayCase& c, std::ostream* out) { *out << c.name; }

class CloseWithoutTrayScenario : public MainWindowScenario,
                                 public ::testing::WithParamInterface<CloseWithoutTrayCase> {};

TEST_P(CloseWithoutTrayScenario, HidesOnlyWhileATrayIconIsShown) {
  // Must precede RunProgram, so that the program already meets this state when it starts. The
  // destructor puts the area back on each way out, a failed assertion included.
  NotificationArea area(GetParam().area_at_start);
  WindowState after_close;
  const int result = RunProgram({
      [&] {
        NotificationArea::Set(GetParam().area_before_close);
        return ClickControl(L"btn_sys_close");
      },
      [&] {
        // Reached only in the hiding case. Otherwise the program is expected to be gone by now and
        // after_close keeps its defaults, which is why the other branch below does not read it.
        after_close = Observe();
        return true;
      },
  });
  EXPECT_EQ(result, 0);
  if (GetParam().hides) {
    EXPECT_TRUE(after_close.exists);
    EXPECT_FALSE(after_close.visible);
    EXPECT_EQ(steps_left_, 0u);  // "退出" ended it, later.
  } else {
    // Steps still waiting prove that the close itself ended the program, not something that came
    // after it.
    EXPECT_EQ(steps_left_, 2u) << "the program outlived its closed window";
    EXPECT_EQ(MainWindowScenario::MainHwnd(), nullptr);
    EXPECT_EQ(korvel::sim::LiveBrowserCount(), 0);
    // The line is written once for each page closed; no tab was added here, so one is expected.
    EXPECT_EQ(CountDebugLines(L"   CloseAllWeb() pChromePage->Close();被调用了…………"), 1);
  }
  ASSERT_NE(win32::Headless(), nullptr);
  EXPECT_TRUE(win32::Headless()->TrayIcons().empty());
}

// In each row the outcome equals the area's state just before the close, whatever it was at the
// start: an area that appears late still leads to hiding, and one that vanishes leads to the end
// of the program.
INSTANTIATE_TEST_SUITE_P(
    Areas, CloseWithoutTrayScenario,
    ::testing::Values(CloseWithoutTrayCase{"NoNotificationArea", false, false, false},
                      CloseWithoutTrayCase{"AreaAppearedAfterStart", false, true, true},
                      CloseWithoutTrayCase{"AreaGoneBeforeClose", true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// WM_CLOSE sent straight to the window takes another path than the close button, which hides it:
// here the window has to stay both alive and visible, with its one tab.
TEST_F(WindowLifeScenario, CloseMessageBeforeExitNeitherHidesNorDestroys) {
  WindowState after_close;
  const int result = RunProgram({
      [] {
        ::SendMessageW(MainWindowScenario::MainHwnd(), WM_CLOSE, 0, 0);
        return true;
      },
      [&] {
        after_close = Observe();
        return true;
      },
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(after_close.exists);
  EXPECT_TRUE(after_close.visible);
  EXPECT_EQ(after_close.tabs, 1);
}

TEST_F(WindowLifeScenario, ExitFromTrayClosesEveryPageAndEndsTheLoop) {
  korvel::sim::SetSite("https://c.test/", korvel::sim::SiteEntry::Page("<title>C</title>"));
  int pages_at_exit = 0;
  const int result = RunProgram({
      [] { return ClickAddButton(); },
      [&] {
        korvel::sim::PopupRequest request;
        request.url = "https://c.test/";
        korvel::sim::OpenPopup(MainWindowScenario::PageBrowser(0), request);
        return true;
      },
      [&] {
        // Read while the window still exists, since the handle is null after the exit. The count
        // also serves as the expected number of close lines at the end: 1 first page + 1 from the
        // add button + 1 popup = 3.
        pages_at_exit = MainWindowScenario::TabCount();
        // Navigations still under way when the exit choice arrives.
        for (int i = 0; i < pages_at_exit; ++i) {
          if (CefRefPtr<CefBrowser> browser = MainWindowScenario::PageBrowser(i)) {
            // LoadURL only starts the navigation and the step returns at once, so the pages are
            // still loading when the program is told to end.
            browser->GetMainFrame()->LoadURL("https://c.test/");
          }
        }
        return true;
      },
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(steps_left_, 0u);
  EXPECT_EQ(pages_at_exit, 3);
  EXPECT_EQ(MainWindowScenario::MainHwnd(), nullptr);
  ASSERT_NE(win32::Headless(), nullptr);
  EXPECT_TRUE(win32::Headless()->TrayIcons().empty());
  EXPECT_EQ(korvel::sim::LiveBrowserCount(), 0);
  EXPECT_EQ(CountDebugLines(L"   CloseAllWeb() pChromePage->Close();被调用了…………"), pages_at_exit);
}

}  // namespace
}  // namespace scenario
