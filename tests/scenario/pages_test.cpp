// The pages of the main window as a user meets them: the start page without
// network, popups, the add button, tab clicks and closing the last tab.
#include <string>

#include "korvel/sim/driver.h"
#include "korvel/sim/page_events.h"
#include "main_window_driver.h"
#include "ui/tab_item_ui.h"
#include "win32/testing/headless_user.h"

namespace scenario {
namespace {

using korvel::sim::OpenPopup;
using korvel::sim::PopupOutcome;
using korvel::sim::PopupRequest;
using korvel::sim::SiteEntry;
using korvel::sim::Ticket;

const char kPopupUrl[] = "https://popup.test/";

// The size is checked first because the unsigned subtraction would wrap for a text shorter than
// the tail. Tests use this for local pages, whose leading folders they do not know.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Goes through all recorded documents and keeps the last one of the main frame, so frames inside
// the page do not count. Empty if there was none.
std::string LastMainDocumentUrl(CefRefPtr<CefBrowser> browser) {
  std::string url;
  for (const auto& document : korvel::sim::Record(browser).documents) {
    if (document.main_frame) {
      url = document.url;
    }
  }
  return url;
}

int TopLevelWindowCount() {
  int count = 0;
  ::EnumWindows(
      [](HWND, LPARAM counter) -> BOOL {
        // The callback captures nothing, as a plain function pointer is needed, so the counter
        // travels through LPARAM. Returning TRUE keeps the enumeration going.
        ++*reinterpret_cast<int*>(counter);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

std::string LastMainDocumentHtml(CefRefPtr<CefBrowser> browser) {
  std::string html;
  for (const auto& document : korvel::sim::Record(browser).documents) {
    if (document.main_frame) {
      html = document.html;
    }
  }
  return html;
}

using PagesScenario = MainWindowScenario;

// The step copies what it sees into locals, because the window is gone by the time RunProgram
// returns and the checks run.
TEST_F(PagesScenario, StartPageWithoutNetworkShowsTheErrorPageInTheFirstTab) {
  int tabs = 0;
  std::wstring tab_text;
  std::string html;
  int load_starts = 0;
  const int result = RunProgram({[&] {
    tabs = TabCount();
    tab_text = TabText(0);
    html = LastMainDocumentHtml(PageBrowser(0));
    load_starts = CountDebugLines(L"   OnLoadStart 被调用了…………");
    return true;
  }});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(tabs, 1);
  EXPECT_EQ(tab_text, L"Page failed to load");
  EXPECT_NE(html.find("(-105)"), std::string::npos) << html;
  EXPECT_NE(html.find("https://www.example.com/"), std::string::npos) << html;
  EXPECT_GE(load_starts, 1);
}

// The popup is requested in one step and examined in the next, which gives the queue time to open
// and load the page in between.
TEST_F(PagesScenario, PopupOpensExactlyOneSelectedPageAndNoEngineWindow) {
  korvel::sim::SetSite(kPopupUrl, SiteEntry::Page("<html><head><title>Popup A</title></head></html>"));
  Ticket<PopupOutcome> popup;
  int live_before = -1;
  int tabs = 0;
  int selected = -1;
  int live_after = -1;
  // The two counts start with different values, so the comparison at the end fails if the steps
  // never ran.
  int windows_before = -1;
  int windows_after = -2;
  std::wstring tab_text;
  std::string page_url;
  const int result = RunProgram({
      [&] {
        live_before = korvel::sim::LiveBrowserCount();
        windows_before = TopLevelWindowCount();
        PopupRequest request;
        request.url = kPopupUrl;
        // The ticket is kept because the outcome may arrive later; the test checks done() before
        // reading its value.
        popup = OpenPopup(PageBrowser(0), request);
        return true;
      },
      [&] {
        tabs = TabCount();
        selected = SelectedPage();
        live_after = korvel::sim::LiveBrowserCount();
        tab_text = TabText(1);
        page_url = LastMainDocumentUrl(PageBrowser(1));
        windows_after = TopLevelWindowCount();
        return true;
      },
  });
  EXPECT_EQ(result, 0);
  ASSERT_TRUE(popup.done());
  // A cancelled popup is the wanted outcome: the engine opens nothing itself, and the one extra
  // live browser belongs to the page the program opened instead.
  EXPECT_TRUE(popup.value().cancelled);
  EXPECT_EQ(popup.value().popup_id, 0);
  EXPECT_EQ(tabs, 2);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(live_after, live_before + 1);
  EXPECT_EQ(tab_text, L"Popup A");
  EXPECT_EQ(page_url, kPopupUrl);
  EXPECT_EQ(windows_after, windows_before) << "the popup became a page, not a window";
}

TEST_F(PagesScenario, AddButtonOpensTheLocalNewTabPage) {
  int tabs = 0;
  int selected = -1;
  std::wstring tab_text;
  std::string page_url;
  const int result = RunProgram({
      [] { return ClickAddButton(); },
      [&] {
        tabs = TabCount();
        selected = SelectedPage();
        tab_text = TabText(1);
        page_url = LastMainDocumentUrl(PageBrowser(1));
        return true;
      },
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(tabs, 2);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(tab_text, L"新标签页");
  EXPECT_TRUE(EndsWith(page_url, "Html/NewTab.htm")) << page_url;
}

// The popup's page starts out selected at index 1. Clicking tab 0 and then tab 1 therefore makes
// both clicks change the selection.
TEST_F(PagesScenario, TabClickSelectsItsPageAndTitlesTheWindow) {
  korvel::sim::SetSite(kPopupUrl, SiteEntry::Page("<html><head><title>Popup A</title></head></html>"));
  struct Seen {
    int selected = -1;
    std::wstring title;
  };
  Seen first;
  Seen second;
  const int result = RunProgram({
      [&] {
        PopupRequest request;
        request.url = kPopupUrl;
        OpenPopup(PageBrowser(0), request);
        return true;
      },
      [] { return ClickTab(0); },
      [&] {
        // Records the effect of the previous click before making the next one. Reading right after
        // a click in the same step could come before the window has handled it.
        first = {SelectedPage(), WindowTitle()};
        return ClickTab(1);
      },
      [&] {
        second = {SelectedPage(), WindowTitle()};
        return true;
      },
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(first.selected, 0);
  EXPECT_EQ(first.title, L"Page failed to load - Tolmira");
  EXPECT_EQ(second.selected, 1);
  EXPECT_EQ(second.title, L"Popup A - Tolmira");
}

TEST_F(PagesScenario, ClosingTheLastTabOpensTheNewTabPage) {
  // Keeps the browser object alive past the closing of its tab, so its record can still be looked
  // up in the second step.
  CefRefPtr<CefBrowser> first_browser;
  int tabs = 0;
  std::wstring tab_text;
  std::string page_url;
  bool first_closed = false;
  int live = -1;
  const int result = RunProgram({
      [&] {
        first_browser = PageBrowser(0);
        CMainWnd* wnd = MainWindow();
        auto* item = wnd ? dynamic_cast<CTabItemUI*>(wnd->GetTabBar()->GetTabAt(0)) : nullptr;
        // False asks for this step again later, when the tab or its close button may exist.
        if (!item || !item->GetCloseButton()) {
          return false;
        }
        const RECT rc = item->GetCloseButton()->GetPos();
        return win32::user::ClickAt(MainHwnd(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
      },
      [&] {
        tabs = TabCount();
        tab_text = TabText(0);
        page_url = LastMainDocumentUrl(PageBrowser(0));
        first_closed = korvel::sim::Record(first_browser).closed;
        live = korvel::sim::LiveBrowserCount();
        // Dropped while the program is still running, since CEF wants all browser references
        // released before it shuts down.
        first_browser = nullptr;
        return true;
      },
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(tabs, 1);
  EXPECT_EQ(tab_text, L"新标签页");
  EXPECT_TRUE(EndsWith(page_url, "Html/NewTab.htm")) << page_url;
  EXPECT_TRUE(first_closed);
  // One live browser means the replacement page exists and the closed one is no longer counted.
  EXPECT_EQ(live, 1);
}

}  // namespace
}  // namespace scenario
