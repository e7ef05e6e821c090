// Ctrl + wheel zooms the selected page and shows the zoom in the status text
// for a while of virtual time.
#include <string>
#include <vector>

#include "main_window_driver.h"
#include "win32/testing/headless_user.h"

namespace scenario {
namespace {

using ZoomScenario = MainWindowScenario;

// Turns the wheel over the middle of the window, in screen coordinates: a window from x = 100 to x
// = 900 gets it at 500. `held` carries the MK_ flags, and the answer is passed on as the step's
// own.
bool WheelOnWindow(int delta, WORD held) {
  RECT rc{};
  ::GetWindowRect(MainWindowScenario::MainHwnd(), &rc);
  return win32::user::Wheel(MainWindowScenario::MainHwnd(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2, delta, held);
}

// Answers -1 when the window, the selected page or its web control is missing, so that an absent
// page cannot pass for one at 100%.
int SelectedZoom() {
  CMainWnd* wnd = MainWindowScenario::MainWindow();
  CChromePage* page = wnd ? wnd->GetCurrentPage() : nullptr;
  return page && page->m_pWebkit ? page->m_pWebkit->GetZoomPercent() : -1;
}

struct WheelCase {
  const char* name;
  int delta;
  WORD held;
  int zoom;
  const wchar_t* status;
};

class WheelZoom : public ZoomScenario, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelZoom, ChangesTheZoomOnlyWithControlHeld) {
  const WheelCase& c = GetParam();
  // Starts at 0, which no case expects. An empty status alone would not reveal a step that never
  // ran, since two cases expect just that.
  int zoom = 0;
  std::wstring status;
  const int result = RunProgram({
      [&] { return WheelOnWindow(c.delta, c.held); },
      [&] {
        zoom = SelectedZoom();
        status = StatusText();
        return true;
      },
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(zoom, c.zoom);
  EXPECT_EQ(status, c.status);
}

// One wheel notch moves the zoom ten points from 100, to 110 or 90. Without Control the zoom stays
// at 100 and the status text stays empty.
INSTANTIATE_TEST_SUITE_P(Cases, WheelZoom,
                         ::testing::Values(WheelCase{"ControlUp", WHEEL_DELTA, MK_CONTROL, 110, L"缩放比例：110%"},
                                           WheelCase{"ControlDown", -WHEEL_DELTA, MK_CONTROL, 90, L"缩放比例：90%"},
                                           WheelCase{"PlainWheel", WHEEL_DELTA, 0, 100, L""},
                                           WheelCase{"ShiftWheel", WHEEL_DELTA, MK_SHIFT, 100, L""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZoomScenario, StatusTextDisappearsTwoSecondsAfterTheLastZoom) {
  std::vector<std::wstring> seen;
  // Used five times in the step list, once for each entry of `expected`.
  auto look = [&] {
    seen.push_back(StatusText());
    return true;
  };
  // The zooms fall at 0 and 1500 ms and the looks at 0, 1500, 1500, 3000 and 3600 ms. If the
  // second zoom did not restart the two seconds, the text would vanish at 2000 ms and the look at
  // 3000 ms would find it empty.
  const int result = RunProgram({
      [] { return WheelOnWindow(WHEEL_DELTA, MK_CONTROL); },
      look,                       // 0 ms: shown.
      AdvanceBy(1500), look,      // Still within the period.
      [] { return WheelOnWindow(WHEEL_DELTA, MK_CONTROL); },
      look,                       // Second zoom restarts the period.
      AdvanceBy(1500), look,      // 3000 ms after the first: still shown.
      AdvanceBy(600), look,       // 2100 ms after the second: gone.
  });
  EXPECT_EQ(result, 0);
  const std::vector<std::wstring> expected = {L"缩放比例：110%", L"缩放比例：110%", L"缩放比例：120%",
                                              L"缩放比例：120%", L""};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace scenario
