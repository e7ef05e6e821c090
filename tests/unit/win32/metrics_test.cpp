// Metrics and monitors answered by the headless display.
#include <gtest/gtest.h>
#include <windows.h>

#include "win32/testing/headless_display.h"
#include "win32/testing.h"

namespace {

// SetMonitors changes state that outlives a test, so the reset runs on both sides of each one.
// Without it, the tests that expect a single 1920x1080 monitor would depend on the order they run
// in.
class MetricsTest : public ::testing::Test {
 protected:
  void SetUp() override { win32::ResetForTesting(); }
  void TearDown() override { win32::ResetForTesting(); }
};

TEST_F(MetricsTest, ScreenAndIconSizes) {
  struct Metric {
    int index;
    int value;
  };
  // The last entry, 12345, checks that an unknown index answers 0.
  for (const Metric& m : {Metric{SM_CXSCREEN, 1920}, Metric{SM_CYSCREEN, 1080}, Metric{SM_CXICON, 32},
                          Metric{SM_CYICON, 32}, Metric{SM_CXSMICON, 16}, Metric{SM_CYSMICON, 16},
                          Metric{SM_CXFULLSCREEN, 1920}, Metric{SM_CXVIRTUALSCREEN, 1920},
                          Metric{SM_CYVIRTUALSCREEN, 1080}, Metric{SM_CMONITORS, 1}, Metric{12345, 0}}) {
    EXPECT_EQ(GetSystemMetrics(m.index), m.value) << m.index;
  }
  // This is only an upper bound: the client height of a full-screen window must come out below the
  // work area's bottom at 1040.
  EXPECT_LT(GetSystemMetrics(SM_CYFULLSCREEN), 1040);
}

TEST_F(MetricsTest, WorkAreaLeavesTheTaskbar) {
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.bottom, 1040);
  // With MONITOR_DEFAULTTONULL a miss gives null, so the assertion below proves the point was
  // really found on a monitor.
  HMONITOR monitor = MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONULL);
  ASSERT_NE(monitor, nullptr);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetMonitorInfoW(monitor, &info));
  EXPECT_EQ(info.rcMonitor.bottom, 1080);
  EXPECT_EQ(info.rcWork.bottom, 1040);
  EXPECT_EQ(info.dwFlags, static_cast<DWORD>(MONITORINFOF_PRIMARY));
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETWORKAREA, 0, nullptr, 0));
}

TEST_F(MetricsTest, MonitorLookupFollowsTheFlags) {
  win32::MonitorGeometry left{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true, L"\\\\.\\DISPLAY1"};
  // Right and bottom edges are exclusive, so this monitor is 1280 wide and begins at the column
  // where the left one ends. Its work area equals its full area.
  win32::MonitorGeometry right{{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}, false, L"\\\\.\\DISPLAY2"};
  win32::Headless()->SetMonitors({left, right});
  const POINT off_screen{5000, 10};
  EXPECT_EQ(MonitorFromPoint(off_screen, MONITOR_DEFAULTTONULL), nullptr);
  // x = 5000 lies beyond both monitors and is closer to the right one, which ends at 3200. The
  // flag 0 used for the expected handles is MONITOR_DEFAULTTONULL.
  EXPECT_EQ(MonitorFromPoint(off_screen, MONITOR_DEFAULTTONEAREST), MonitorFromPoint({2000, 10}, 0));
  EXPECT_EQ(MonitorFromPoint(off_screen, MONITOR_DEFAULTTOPRIMARY), MonitorFromPoint({0, 0}, 0));
  // The rectangle covers 120 columns of the left monitor (1800 to 1920) and 480 of the right (1920
  // to 2400). The larger overlap wins, although the rectangle starts on the left.
  const RECT mostly_right{1800, 0, 2400, 100};
  EXPECT_EQ(MonitorFromRect(&mostly_right, MONITOR_DEFAULTTONULL), MonitorFromPoint({2000, 10}, 0));
  MONITORINFOEXW info{};
  // The size of the extended structure is what asks for szDevice to be filled in.
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint({2000, 10}, 0), &info));
  EXPECT_STREQ(info.szDevice, L"\\\\.\\DISPLAY2");
  EXPECT_EQ(info.dwFlags, 0u);
  // The virtual screen spans both monitors, 0 to 3200, while SM_CXSCREEN still measures the
  // primary one alone.
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
}

TEST_F(MetricsTest, BadMonitorQueriesFail) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  EXPECT_FALSE(GetMonitorInfoW(reinterpret_cast<HMONITOR>(0x1234), &info));
  EXPECT_FALSE(GetMonitorInfoW(MonitorFromPoint({0, 0}, 0), nullptr));
  // A size of 4 matches neither MONITORINFO nor MONITORINFOEXW, so the query must fail even with a
  // valid monitor.
  info.cbSize = 4;
  EXPECT_FALSE(GetMonitorInfoW(MonitorFromPoint({0, 0}, 0), &info));
  // Asking for the nearest monitor doesn't rescue an invalid window or a null rectangle.
  EXPECT_EQ(MonitorFromWindow(reinterpret_cast<HWND>(0x7777770), MONITOR_DEFAULTTONEAREST), nullptr);
  EXPECT_EQ(MonitorFromRect(nullptr, MONITOR_DEFAULTTONEAREST), nullptr);
}

}  // namespace
