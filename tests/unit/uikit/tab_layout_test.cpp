/*
 * Drives a tab layout through adding, selecting, hiding and removing pages and checks which page
 * is current and what the controls deep inside the pages are told. Each page carries a probe two
 * levels down that logs the visibility values passed to it, so the tests see both the final state
 * and every change on the way. Pages are named by their position when added, which lets the
 * removal cases tell a shifted index from a changed page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIlib.h"
#include "uikit_test_support.h"

using namespace DuiLib;

namespace {

// Records what its container passes down, like the browser host control.
class VisibilityProbe : public CControlUI {
 public:
  // The base call updates the control's own state, which IsVisible reports; the log keeps every
  // value passed in, repeats included, so a redundant call shows up as an extra entry.
  void SetInternVisible(bool bVisible) override {
    CControlUI::SetInternVisible(bVisible);
    heard.push_back(bVisible);
  }
  std::vector<bool> heard;
};

// A page: a container holding a nested container with a probe inside.
struct Page {
  // Copying a Page copies these pointers and not the controls, so a growing vector of pages keeps
  // pointing at the same tree.
  CContainerUI* page = new CVerticalLayoutUI;
  VisibilityProbe* probe = new VisibilityProbe;
  explicit Page(LPCTSTR name) {
    page->SetName(name);
    // The extra level makes the probe a grandchild of the page, so it hears a change only when the
    // change is passed down the whole subtree.
    auto* inner = new CHorizontalLayoutUI;
    inner->Add(probe);
    page->Add(inner);
  }
};

class TabLayoutTest : public uikit_test::KitTest {
 protected:
  // Adds `count` pages named p0, p1, ...
  std::vector<Page> AddPages(int count) {
    std::vector<Page> pages;
    for (int i = 0; i < count; ++i) {
      pages.emplace_back((L"p" + std::to_wstring(i)).c_str());
      // The page is complete before it is added, so its probe is already in place to hear that the
      // page starts hidden.
      tab_.Add(pages.back().page);
    }
    return pages;
  }
  CTabLayoutUI tab_;
};

TEST_F(TabLayoutTest, FirstAddedPageIsSelectedOthersStartHidden) {
  EXPECT_EQ(-1, tab_.GetCurSel());
  auto pages = AddPages(3);
  EXPECT_EQ(0, tab_.GetCurSel());
  EXPECT_TRUE(pages[0].probe->IsVisible());
  EXPECT_FALSE(pages[1].probe->IsVisible());
  EXPECT_EQ(std::vector<bool>{false}, pages[1].probe->heard);
  // The first page is visible from the start and is not told so; its log stays empty.
  EXPECT_TRUE(pages[0].probe->heard.empty());
}

TEST_F(TabLayoutTest, SelectingShowsOnePageAndTellsTheWholeSubtree) {
  auto pages = AddPages(3);
  EXPECT_TRUE(tab_.SelectItem(2));
  EXPECT_EQ(2, tab_.GetCurSel());
  EXPECT_FALSE(pages[0].probe->IsVisible());
  EXPECT_TRUE(pages[2].probe->IsVisible());
  EXPECT_EQ(std::vector<bool>{false}, pages[0].probe->heard);
  // False came when the page was added behind the first one, true when it was selected.
  EXPECT_EQ((std::vector<bool>{false, true}), pages[2].probe->heard);
  EXPECT_EQ(std::vector<bool>{false}, pages[1].probe->heard);  // already hidden: not told again

  EXPECT_TRUE(tab_.SelectItem(pages[0].page));
  EXPECT_EQ(0, tab_.GetCurSel());
  EXPECT_TRUE(pages[0].probe->IsVisible());
}

TEST_F(TabLayoutTest, OutOfRangeSelectionChangesNothing) {
  auto pages = AddPages(2);
  CControlUI stranger;
  // With two pages the valid indexes are 0 and 1, so -1 and 2 are the nearest values outside the
  // range.
  for (int index : {-1, 2, 99}) {
    EXPECT_FALSE(tab_.SelectItem(index)) << index;
  }
  EXPECT_FALSE(tab_.SelectItem(&stranger));
  EXPECT_EQ(0, tab_.GetCurSel());
  EXPECT_TRUE(pages[0].probe->IsVisible());
}

TEST_F(TabLayoutTest, HidingTheLayoutHidesTheSelectedSubtree) {
  auto pages = AddPages(2);
  tab_.SetVisible(false);
  EXPECT_FALSE(pages[0].probe->IsVisible());
  EXPECT_EQ(std::vector<bool>{false}, pages[0].probe->heard);
  // Showing the layout again must bring back the selected page alone; the other stays hidden.
  tab_.SetVisible(true);
  EXPECT_TRUE(pages[0].probe->IsVisible());
  EXPECT_FALSE(pages[1].probe->IsVisible());
}

TEST_F(TabLayoutTest, SelectionNotifiesUnlessAskedNotTo) {
  auto pages = AddPages(3);
  std::vector<std::pair<WPARAM, LPARAM>> heard;
  struct Sink {
    // A local class cannot use the locals of its test, so the sink reaches the list through a
    // pointer.
    std::vector<std::pair<WPARAM, LPARAM>>* heard;
    bool OnNotify(void* param) {
      auto* msg = static_cast<TNotifyUI*>(param);
      if (msg->sType == DUI_MSGTYPE_TABSELECT) heard->push_back({msg->wParam, msg->lParam});
      return true;
    }
  } sink{&heard};
  // Attached after the pages were added, so the selection of the first page is not in the list.
  tab_.OnNotify += MakeDelegate(&sink, &Sink::OnNotify);
  tab_.SelectItem(2);
  tab_.SelectItem(1, false);
  tab_.SelectItem(1);  // already selected
  // Of the three calls only the first counts: the second asks for silence and the third changes
  // nothing. The message carries the new index, 2, and the previous one, 0.
  ASSERT_EQ(1u, heard.size());
  EXPECT_EQ(2u, heard[0].first);
  EXPECT_EQ(0, heard[0].second);
}

TEST_F(TabLayoutTest, RemovingTheSelectedPageSelectsTheOneTakingItsPlace) {
  struct Case {
    int count;
    int selected;
    int removed;
    int expected_sel;
    const wchar_t* expected_page;  // name of the selected page after removal
  } const cases[] = {
      {3, 1, 1, 1, L"p2"},    // the next page moves into its place
      {3, 2, 2, 1, L"p1"},    // the last page: the new last one
      {3, 2, 0, 1, L"p2"},    // a page before the selection: same page, index shifts
      {3, 0, 2, 0, L"p0"},    // a page after the selection: nothing changes
      {1, 0, 0, -1, nullptr}, // the only page
  };
  for (const Case& c : cases) {
    // A fresh layout for each case, so no selection or page is left over from the one before.
    CTabLayoutUI tab;
    std::vector<Page> pages;
    for (int i = 0; i < c.count; ++i) {
      pages.emplace_back((L"p" + std::to_wstring(i)).c_str());
      tab.Add(pages.back().page);
    }
    // In the third case p2 is selected at index 2; removing p0 moves it to index 1, so the index
    // changes while the page does not.
    tab.SelectItem(c.selected);
    ASSERT_TRUE(tab.RemoveAt(c.removed));
    EXPECT_EQ(c.expected_sel, tab.GetCurSel()) << c.count << "/" << c.selected << "/" << c.removed;
    if (c.expected_page != nullptr) {
      CControlUI* selected = tab.GetItemAt(tab.GetCurSel());
      ASSERT_NE(nullptr, selected);
      EXPECT_STREQ(c.expected_page, selected->GetName().GetData());
      EXPECT_TRUE(selected->IsVisible());
    }
  }
}

TEST_F(TabLayoutTest, RemoveAllLeavesNoSelection) {
  AddPages(2);
  tab_.RemoveAll();
  EXPECT_EQ(-1, tab_.GetCurSel());
  // An emptied layout treats the next page like a first one and selects it.
  auto pages = AddPages(1);
  EXPECT_EQ(0, tab_.GetCurSel());
}

TEST_F(TabLayoutTest, SelectedIdAttributeWaitsForItsPage) {
  // There is no page yet, so index 1 has to be remembered until the second page arrives; p0 must
  // end up hidden although it was added first.
  tab_.SetAttribute(L"selectedid", L"1");
  auto pages = AddPages(3);
  EXPECT_EQ(1, tab_.GetCurSel());
  EXPECT_TRUE(pages[1].probe->IsVisible());
  EXPECT_FALSE(pages[0].probe->IsVisible());
}

}  // namespace
