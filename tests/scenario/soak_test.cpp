// A thousand pages opened through popups and closed through the tab bar leave
// nothing behind: the live objects after each batch match the first batch's.
#include <vector>

#include "korvel/sim/driver.h"
#include "korvel/sim/page_events.h"
#include "main_window_driver.h"

namespace scenario {
namespace {

// 20 batches of 50 make the thousand pages, with no more than 50 popups open at a time beside the
// start page.
constexpr int kBatches = 20;
constexpr int kBatchSize = 50;

struct LiveObjects {
  int live_browsers = -1;
  int browser_objects = -1;
  int pages = -1;
  int tab_bar_controls = -1;
  bool operator==(const LiveObjects&) const = default;
};

// GoogleTest finds this by argument lookup and prints the four counts when a comparison fails.
void PrintTo(const LiveObjects& o, std::ostream* os) {
  *os << "{live " << o.live_browsers << ", objects " << o.browser_objects << ", pages " << o.pages
      << ", tab bar controls " << o.tab_bar_controls << "}";
}

// Meaningful only from a step: without a window the last two counts are -1.
LiveObjects Count() {
  CMainWnd* wnd = MainWindowScenario::MainWindow();
  return {korvel::sim::LiveBrowserCount(), korvel::sim::BrowserObjectCount(),
          wnd && wnd->GetTabWeb() ? wnd->GetTabWeb()->GetCount() : -1,
          wnd && wnd->GetTabBar() ? wnd->GetTabBar()->GetCount() : -1};
}

using SoakScenario = MainWindowScenario;

TEST_F(SoakScenario, ThousandPagesOpenedAndClosedLeaveNoLiveObjectsBehind) {
  korvel::sim::SetSite("https://soak.test/", korvel::sim::SiteEntry::Page("<title>Soak</title>"));
  LiveObjects at_start;
  std::vector<int> opened_per_batch;
  std::vector<LiveObjects> after_batch;
  std::vector<Step> steps;
  steps.push_back([&] {
    // Taken before the first popup, so even the first batch has to come back to the state of a
    // fresh start.
    at_start = Count();
    return true;
  });
  for (int batch = 0; batch < kBatches; ++batch) {
    steps.push_back([] {
      korvel::sim::PopupRequest request;
      request.url = "https://soak.test/";
      for (int i = 0; i < kBatchSize; ++i) {
        korvel::sim::OpenPopup(MainWindowScenario::PageBrowser(0), request);
      }
      return true;
    });
    steps.push_back([&] {
      opened_per_batch.push_back(MainWindowScenario::TabCount() - 1);
      CTabBarUI* bar = MainWindowScenario::MainWindow()->GetTabBar();
      // Stops at one tab to keep the start page, which opens the next batch's popups; closing the
      // last tab would bring up a new tab page. Removing from the right leaves its index at 0.
      while (bar->GetTabCount() > 1) {
        bar->RemoveTab(bar->GetTabCount() - 1);
      }
      return true;
    });
    // A step of its own, so the queue can finish the closings before anything is counted.
    steps.push_back([&] {
      after_batch.push_back(Count());
      return true;
    });
  }
  const int result = RunProgram(std::move(steps));
  EXPECT_EQ(result, 0);
  // Shows that the pages really were opened; otherwise batches that did nothing would match the
  // baseline too.
  EXPECT_EQ(opened_per_batch, std::vector<int>(kBatches, kBatchSize));
  ASSERT_EQ(after_batch.size(), static_cast<std::size_t>(kBatches));
  EXPECT_EQ(at_start.live_browsers, 1);
  for (const LiveObjects& counted : after_batch) {
    EXPECT_EQ(counted, at_start);
  }
  // After the program has ended, the start page's browser must be gone as well.
  EXPECT_EQ(korvel::sim::LiveBrowserCount(), 0);
}

}  // namespace
}  // namespace scenario
