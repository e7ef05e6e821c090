// Many tabs at once, as a page that opens a window per item in one click
// makes them, and the titles pages give their tabs.
#include <string>
#include <vector>

#include "korvel/sim/driver.h"
#include "korvel/sim/page_events.h"
#include "main_window_driver.h"
#include "ui/tab_item_ui.h"
#include "win32/testing/headless_user.h"

namespace scenario {
namespace {

using korvel::sim::OpenPopup;
using korvel::sim::PopupRequest;
using korvel::sim::SiteEntry;

constexpr int kPopups = 40;

std::string PopupUrl(int n) { return "https://popup.test/" + std::to_string(n); }

// The tab strip as the user sees it: which tabs are shown, where, and where
// the add button is, relative to the bar.
struct Strip {
  int tabs = 0;
  int pages = 0;
  int selected_tab = -1;
  int selected_page = -2;
  bool selected_shown = false;
  std::vector<int> shown;  // Indices of the shown tabs, in order.
  std::vector<RECT> shown_pos;
  std::vector<int> widths;  // Of every tab, shown or not.
  RECT bar{};
  RECT add{};
  bool add_visible = false;
  int min_width = 0;
};

Strip ReadStrip() {
  Strip strip;
  CMainWnd* wnd = MainWindowScenario::MainWindow();
  CTabBarUI* bar = wnd ? wnd->GetTabBar() : nullptr;
  if (!bar) {
    return strip;
  }
  strip.tabs = bar->GetTabCount();
  strip.pages = wnd->GetTabWeb()->GetCount();
  strip.selected_tab = bar->GetSelIndex();
  strip.selected_page = MainWindowScenario::SelectedPage();
  strip.bar = bar->GetPos();
  strip.add = bar->GetAddButton()->GetPos();
  strip.add_visible = bar->GetAddButton()->IsVisible();
  for (int i = 0; i < strip.tabs; ++i) {
    DuiLib::CControlUI* item = bar->GetTabAt(i);
    const RECT pos = item->GetPos();
    strip.widths.push_back(pos.right - pos.left);
    if (item->IsVisible()) {
      strip.shown.push_back(i);
      strip.shown_pos.push_back(pos);
      strip.selected_shown |= i == strip.selected_tab;
    }
  }
  return strip;
}

// Shown tabs sit side by side from the bar's left edge, without a gap, and
// end before the add button, which is inside the bar.
void ExpectNoGaps(const Strip& strip) {
  ASSERT_FALSE(strip.shown.empty());
  EXPECT_EQ(strip.shown_pos.front().left, strip.bar.left);
  for (size_t k = 1; k < strip.shown.size(); ++k) {
    EXPECT_EQ(strip.shown[k], strip.shown[k - 1] + 1);
    EXPECT_EQ(strip.shown_pos[k].left, strip.shown_pos[k - 1].right);
  }
  EXPECT_LE(strip.shown_pos.back().right, strip.add.left);
  EXPECT_TRUE(strip.add_visible);
  EXPECT_GE(strip.add.left, strip.bar.left);
  EXPECT_LE(strip.add.right, strip.bar.right);
}

using TabStripScenario = MainWindowScenario;

TEST_F(TabStripScenario, FortyPopupsInOneClickStayReachableAndClosingHalfBringsTheRowBack) {
  for (int n = 1; n <= kPopups; ++n) {
    korvel::sim::SetSite(PopupUrl(n), SiteEntry::Page("<html><head><title>Popup " + std::to_string(n) +
                                                      "</title></head></html>"));
  }
  Strip opened;
  Strip closed;
  std::vector<Step> steps = {
      [&] {
        for (int n = 1; n <= kPopups; ++n) {
          PopupRequest request;
          request.url = PopupUrl(n);
          OpenPopup(PageBrowser(0), request);
        }
        return true;
      },
      [&] {
        opened = ReadStrip();
        return true;
      },
  };
  // The user closes the tab at the strip's left end, one click at a time.
  for (int i = 0; i < kPopups / 2; ++i) {
    steps.push_back([] {
      CTabBarUI* bar = MainWindow()->GetTabBar();
      auto* item = dynamic_cast<CTabItemUI*>(bar->GetTabAt(bar->GetFirstVisibleTab()));
      if (!item || !item->IsVisible()) {
        return true;  // Nothing to click: the counts below tell.
      }
      const RECT rc = item->GetCloseButton()->GetPos();
      return win32::user::ClickAt(MainHwnd(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    });
  }
  steps.push_back([&] {
    closed = ReadStrip();
    return true;
  });
  const int result = RunProgram(std::move(steps));
  EXPECT_EQ(result, 0);

  // The start page and one tab per popup; the newest is selected and shown.
  EXPECT_EQ(opened.tabs, kPopups + 1);
  EXPECT_EQ(opened.pages, kPopups + 1);
  EXPECT_EQ(opened.selected_tab, kPopups);
  EXPECT_EQ(opened.selected_page, kPopups);
  EXPECT_TRUE(opened.selected_shown);
  EXPECT_EQ(opened.shown.back(), kPopups);
  // More than the bar holds: each at the skin's smallest width (48).
  for (int width : opened.widths) {
    EXPECT_EQ(width, 48);
  }
  EXPECT_LT(static_cast<int>(opened.shown.size()), opened.tabs);
  ExpectNoGaps(opened);
  EXPECT_EQ(opened.add.right, opened.bar.right);

  // Half closed: every tab fits again, all shown, as wide as one another.
  EXPECT_EQ(closed.tabs, kPopups / 2 + 1);
  EXPECT_EQ(closed.pages, closed.tabs);
  EXPECT_EQ(closed.selected_page, closed.selected_tab);
  EXPECT_EQ(static_cast<int>(closed.shown.size()), closed.tabs);
  ExpectNoGaps(closed);
  for (int width : closed.widths) {
    EXPECT_EQ(width, closed.widths.front());
    EXPECT_GT(width, 48);
  }
  EXPECT_EQ(closed.add.left, closed.shown_pos.back().right);
}

TEST_F(TabStripScenario, APageTitleCannotReorderItsTabOrTheWindowTitle) {
  // "abc", a right-to-left override, then "exe.txt": drawn as it comes it
  // would read "abctxt.exe".
  korvel::sim::SetSite("https://popup.test/", SiteEntry::Page("<html><head><title>abc\xE2\x80\xAE"
                                                              "exe.txt\x07</title></head></html>"));
  std::wstring tab_text;
  std::wstring tooltip;
  std::wstring window_title;
  const int result = RunProgram({
      [&] {
        PopupRequest request;
        request.url = "https://popup.test/";
        OpenPopup(PageBrowser(0), request);
        return true;
      },
      [] { return ClickTab(0); },
      [] { return ClickTab(1); },
      [&] {
        tab_text = TabText(1);
        tooltip = MainWindow()->GetTabBar()->GetTabAt(1)->GetToolTip().GetData();
        window_title = WindowTitle();
        return true;
      },
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(tab_text, L"abcexe.txt");
  EXPECT_EQ(tooltip, L"abcexe.txt");
  EXPECT_EQ(window_title, L"abcexe.txt - Tolmira");
}

}  // namespace
}  // namespace scenario
