#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <win32/testing/headless_user.h>

#include <memory>

#include "ui/tab_bar_ui.h"
#include "ui/tab_item_ui.h"
#include "unit/ui/ui_test_support.h"

using DuiLib::CControlUI;
using ::testing::_;
using ::testing::StrictMock;

namespace {

class MockTabBarCallback : public CTabBarCallback {
 public:
  MOCK_METHOD(void, OnTabClosed, (CTabBarUI*, int, int), (override));
  MOCK_METHOD(void, OnTabSelected, (CTabBarUI*, int, int), (override));
  MOCK_METHOD(void, OnTabAdd, (CTabBarUI*), (override));
  MOCK_METHOD(void, OnTabDoubleClick, (CTabBarUI*, int), (override));
};

// A bar outside any window, initialised and holding `count` items.
class TabBarTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    bar_ = std::make_unique<CTabBarUI>();
    bar_->Init();
  }
  void TearDown() override {
    bar_.reset();
    UiTest::TearDown();
  }
  void AddItems(int count) {
    for (int i = 0; i < count; ++i) {
      bar_->AppendTab(new CTabItemUI(bar_.get()));
    }
  }
  RECT ItemPos(int index) { return bar_->GetTabAt(index)->GetPos(); }

  std::unique_ptr<CTabBarUI> bar_;
};

// The bar's default smallest tab width.
constexpr int kMinWidth = 30;

struct LayoutCase {
  int items;
  int tab_width;        // Expected width of every item.
  int add_left;         // Expected left of the add button.
};

TEST_F(TabBarTest, LaysOutItemsAndAddButtonInAThousandPixelBar) {
  const LayoutCase cases[] = {
      {0, 0, 0},
      {5, 100, 500},
      {12, 81, 972},
      {32, 30, 960},  // The most that fit: 975 / 32 = 30, the minimum.
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.items);
    SetUp();
    AddItems(c.items);
    bar_->SetPos(RECT{0, 0, 1000, 30});
    EXPECT_EQ(bar_->GetCurTabWidth(), c.tab_width);
    for (int i = 0; i < c.items; ++i) {
      const RECT rc = ItemPos(i);
      EXPECT_EQ(rc.left, i * c.tab_width);
      EXPECT_EQ(rc.right - rc.left, c.tab_width);
      EXPECT_EQ(rc.top, 0);
      EXPECT_EQ(rc.bottom, 30);
    }
    const RECT add = bar_->GetAddButton()->GetPos();
    EXPECT_EQ(add.left, c.add_left);
    EXPECT_EQ(add.right, c.add_left + CTabBarUI::kAddButtonWidth);
    EXPECT_EQ(add.bottom, 30);
    TearDown();
  }
}

// What a user must be able to see of a bar whose items overflow it: every
// item at the minimum width, shown only inside the strip (which holds
// `slots` items from `first` on, without gaps), and the add button at the
// bar's right end, inside the bar.
void ExpectStrip(CTabBarUI& bar, int first, int slots) {
  const RECT rc = bar.GetPos();
  const RECT add = bar.GetAddButton()->GetPos();
  EXPECT_EQ(bar.GetFirstVisibleTab(), first);
  EXPECT_EQ(bar.GetCurTabWidth(), kMinWidth);
  EXPECT_EQ(add.right, rc.right);
  EXPECT_EQ(add.left, rc.right - CTabBarUI::kAddButtonWidth);
  EXPECT_TRUE(bar.GetAddButton()->IsVisible());
  for (int i = 0; i < bar.GetTabCount(); ++i) {
    SCOPED_TRACE(testing::Message() << "item " << i);
    CControlUI* item = bar.GetTabAt(i);
    const RECT pos = item->GetPos();
    EXPECT_EQ(pos.right - pos.left, kMinWidth);
    const bool shown = i >= first && i < first + slots;
    EXPECT_EQ(item->IsVisible(), shown);
    if (shown) {
      EXPECT_EQ(pos.left, rc.left + (i - first) * kMinWidth);
      EXPECT_LE(pos.right, add.left);
    }
  }
}

struct OverflowCase {
  int items;
  int selected;  // Selected after every item was added (each new one was selected on its way).
  int first;     // Expected first item shown.
};

// Items added one by one as the main window adds them (each selected as it
// comes) to a bar of 1000 pixels, where the strip holds 975 / 30 = 32 items.
TEST_F(TabBarTest, ItemsBeyondTheRoomScrollInAStripAtTheMinimumWidth) {
  const OverflowCase cases[] = {
      {33, 32, 1},   // One more than fits: the newest is shown.
      {40, 39, 8},
      {40, 0, 0},    // Selecting the first scrolls back.
      {40, 20, 8},   // Already in view: the strip stays.
      {40, 5, 5},    // Left of the strip: it becomes the first shown.
      {100, 50, 50},
  };
  for (const OverflowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.items << " items, selected " << c.selected);
    SetUp();
    bar_->SetPos(RECT{0, 0, 1000, 30});
    for (int i = 0; i < c.items; ++i) {
      auto* item = new CTabItemUI(bar_.get());
      bar_->AppendTab(item);
      bar_->SelectTab(item);
    }
    bar_->SelectTab(bar_->GetTabAt(c.selected));
    ExpectStrip(*bar_, c.first, 32);
    EXPECT_TRUE(bar_->GetTabAt(c.selected)->IsVisible());
    // A new position for the bar of the same size (the kit lays the window
    // out again) keeps the strip as it was.
    bar_->SetPos(RECT{0, 0, 1000, 30});
    ExpectStrip(*bar_, c.first, 32);
    TearDown();
  }
}

TEST_F(TabBarTest, ANarrowerBarKeepsTheSelectionInTheStrip) {
  bar_->SetPos(RECT{0, 0, 1000, 30});
  AddItems(40);
  bar_->SelectTab(bar_->GetTabAt(39));
  ExpectStrip(*bar_, 8, 32);
  bar_->SetPos(RECT{0, 0, 625, 30});  // 600 / 30 = 20 shown.
  ExpectStrip(*bar_, 20, 20);
  bar_->SetPos(RECT{0, 0, 5000, 30});  // Everything fits again.
  EXPECT_EQ(bar_->GetFirstVisibleTab(), 0);
  EXPECT_EQ(bar_->GetCurTabWidth(), 100);
  EXPECT_TRUE(bar_->GetTabAt(0)->IsVisible());
  EXPECT_EQ(bar_->GetAddButton()->GetPos().left, 4000);
}

struct CloseCase {
  int selected;  // In a bar of 40 items, 1000 pixels wide.
  int scroll;    // Steps the strip is scrolled before the close.
  int removed;
  int first_after;
  int selected_after;
  bool selected_shown;
};

// Closing a tab in an overflowing strip fills its place at once.
TEST_F(TabBarTest, ClosingATabInTheStripLeavesNoGap) {
  const CloseCase cases[] = {
      {0, 0, 5, 0, 0, true},      // A shown tab: the next hidden one moves in.
      {39, 0, 20, 7, 38, true},   // At the end of the strip: the earlier ones move in.
      {39, 0, 39, 7, 38, true},   // The selected last: the new last is selected and shown.
      {39, -5, 2, 2, 38, false},  // Left of the strip, scrolled away from the selection:
                                  // the shown tabs stay where they are.
      {10, 0, 10, 7, 38, true},   // The selected one: the last is selected and brought into view.
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "selected " << c.selected << ", removed " << c.removed);
    SetUp();
    bar_->SetPos(RECT{0, 0, 1000, 30});
    AddItems(40);
    bar_->SelectTab(bar_->GetTabAt(c.selected));
    bar_->ScrollTabs(c.scroll);
    CControlUI* first_shown = bar_->GetTabAt(bar_->GetFirstVisibleTab());
    bar_->RemoveTab(c.removed);
    EXPECT_EQ(bar_->GetSelIndex(), c.selected_after);
    ExpectStrip(*bar_, c.first_after, 32);
    EXPECT_EQ(bar_->GetTabAt(c.selected_after)->IsVisible(), c.selected_shown);
    if (c.removed < bar_->GetFirstVisibleTab()) {
      EXPECT_EQ(bar_->GetTabAt(c.first_after), first_shown);
    }
    TearDown();
  }
}

// Closing tabs down to a few brings back the layout of tabs that fit.
TEST_F(TabBarTest, ClosingDownToFewTabsLaysThemOutAsTheyFit) {
  bar_->SetPos(RECT{0, 0, 1000, 30});
  AddItems(40);
  bar_->SelectTab(bar_->GetTabAt(39));
  while (bar_->GetTabCount() > 32) {
    bar_->RemoveTab(bar_->GetSelIndex());
  }
  EXPECT_EQ(bar_->GetCurTabWidth(), 30);
  EXPECT_EQ(bar_->GetAddButton()->GetPos().left, 960);
  while (bar_->GetTabCount() > 5) {
    bar_->RemoveTab(0);
  }
  EXPECT_EQ(bar_->GetCurTabWidth(), 100);
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(bar_->GetTabAt(i)->IsVisible());
    EXPECT_EQ(ItemPos(i).left, i * 100);
    EXPECT_EQ(ItemPos(i).right, i * 100 + 100);
  }
  EXPECT_EQ(bar_->GetAddButton()->GetPos().left, 500);
  EXPECT_EQ(bar_->GetAddButton()->GetPos().right, 525);
}

TEST_F(TabBarTest, ColourAttributesAcceptAnOptionalHash) {
  const wchar_t* values[] = {L"#FF112233", L"FF112233"};
  for (const wchar_t* value : values) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(value)));
    SetUp();
    bar_->SetAttribute(L"TabSelColor", value);
    bar_->SetAttribute(L"TabNorColor", value[0] == L'#' ? L"#FF445566" : L"FF445566");
    AddItems(2);
    bar_->SelectTab(bar_->GetTabAt(1));
    bar_->SetPos(RECT{0, 0, 1000, 30});
    EXPECT_EQ(bar_->GetTabAt(0)->GetBkColor(), 0xFF445566u);
    EXPECT_EQ(bar_->GetTabAt(1)->GetBkColor(), 0xFF112233u);
    TearDown();
  }
}

struct RemoveCase {
  int items;
  int selected;  // -1: none.
  int removed;
  int reported_selection;
};

TEST_F(TabBarTest, RemovalReportsTheSelectionThatFollows) {
  const RemoveCase cases[] = {
      {3, 2, 2, 1},    // Selected last item: the new last one is selected.
      {3, 0, 2, 0},    // Right of the selection: it stays.
      {3, 2, 0, 1},    // Left of the selection: it shifts down.
      {3, 1, 1, 1},    // Selected middle item: the last one is selected.
      {3, -1, 1, -1},  // Nothing selected stays so.
      {1, 0, 0, -1},   // The only item.
  };
  for (const RemoveCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.items << " items, selected " << c.selected << ", removed " << c.removed);
    SetUp();
    AddItems(c.items);
    bar_->SetPos(RECT{0, 0, 1000, 30});
    if (c.selected >= 0) bar_->SelectTab(bar_->GetTabAt(c.selected));
    StrictMock<MockTabBarCallback> callback;
    bar_->SetCallback(&callback);
    EXPECT_CALL(callback, OnTabClosed(bar_.get(), c.removed, c.reported_selection));
    bar_->RemoveTab(c.removed);
    EXPECT_EQ(bar_->GetTabCount(), c.items - 1);
    EXPECT_EQ(bar_->GetSelIndex(), c.reported_selection);
    if (c.reported_selection >= 0) {
      EXPECT_EQ(bar_->GetTabAt(c.reported_selection)->GetBkColor(), 0xFFFFFFFFu);
    }
    bar_->SetCallback(nullptr);
    TearDown();
  }
}

TEST_F(TabBarTest, RemovingTheOnlyItemLeavesTheAddButtonInPlace) {
  AddItems(1);
  bar_->SetPos(RECT{0, 0, 1000, 30});
  bar_->RemoveTab(0);
  EXPECT_EQ(bar_->GetAddButton()->GetPos().left, 100);
}

TEST_F(TabBarTest, OutOfRangeRemovalIsIgnored) {
  AddItems(2);
  StrictMock<MockTabBarCallback> callback;
  bar_->SetCallback(&callback);
  bar_->RemoveTab(-1);
  bar_->RemoveTab(2);
  EXPECT_EQ(bar_->GetTabCount(), 2);
}

TEST_F(TabBarTest, SelectingReportsPreviousAndNewIndex) {
  AddItems(3);
  StrictMock<MockTabBarCallback> callback;
  bar_->SetCallback(&callback);
  ::testing::InSequence order;
  EXPECT_CALL(callback, OnTabSelected(bar_.get(), -1, 2));
  EXPECT_CALL(callback, OnTabSelected(bar_.get(), 2, 0));
  bar_->SelectTab(bar_->GetTabAt(2));
  bar_->SelectTab(bar_->GetTabAt(0));
  EXPECT_EQ(bar_->GetTabAt(2)->GetBkColor(), 0xFFF0F0F0u);
  EXPECT_EQ(bar_->GetTabAt(0)->GetBkColor(), 0xFFFFFFFFu);
}

struct NotifyCase {
  const wchar_t* type;
  int item;              // Index of the reporting item; -1: no id; 9: not in the bar; 7: a removed item.
  int count_after;
  int selection_after;
  int double_click_selection;  // -2: no double-click report.
};

TEST_F(TabBarTest, ItemReportsActOnTheItemWithTheirId) {
  const NotifyCase cases[] = {
      {L"TabItemClick", 0, 3, 0, -2},
      {L"TabItemClick", -1, 3, 2, -2},
      {L"TabItemClose", 0, 2, 1, -2},
      {L"TabItemClose", 9, 3, 2, -2},
      {L"TabItemClose", -1, 3, 2, -2},
      // A second close report of a tab already closed, while a living tab
      // sits at the address the report carries, closes nothing.
      {L"TabItemClose", 7, 3, 2, -2},
      {L"TabItemClick", 7, 3, 2, -2},
      {L"TabItemDbClick", 0, 3, 2, 2},  // The selection, not the clicked item.
      {L"TabItemDbClick", -1, 3, 2, 2},
      {L"click", 0, 3, 2, -2},
  };
  for (const NotifyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(c.type)) << " item " << c.item);
    SetUp();
    AddItems(c.item == 7 ? 4 : 3);
    UINT_PTR id = 0;
    CControlUI* address = nullptr;
    CTabItemUI stranger(bar_.get());
    if (c.item == 7) {
      auto* gone = static_cast<CTabItemUI*>(bar_->GetTabAt(3));
      id = gone->GetTabId();
      bar_->RemoveTab(3);
      address = bar_->GetTabAt(0);  // Stands for a new tab at the freed address.
    } else if (c.item == 9) {
      id = stranger.GetTabId();
      address = &stranger;
    } else if (c.item >= 0) {
      id = static_cast<CTabItemUI*>(bar_->GetTabAt(c.item))->GetTabId();
      address = bar_->GetTabAt(c.item);
    }
    bar_->SelectTab(bar_->GetTabAt(2));
    ::testing::NiceMock<MockTabBarCallback> callback;
    bar_->SetCallback(&callback);
    if (c.double_click_selection != -2) {
      EXPECT_CALL(callback, OnTabDoubleClick(bar_.get(), c.double_click_selection));
    } else {
      EXPECT_CALL(callback, OnTabDoubleClick(_, _)).Times(0);
    }
    DuiLib::TNotifyUI notify;
    notify.sType = c.type;
    notify.pSender = bar_.get();
    notify.wParam = static_cast<WPARAM>(id);
    notify.lParam = reinterpret_cast<LPARAM>(address);
    EXPECT_TRUE(bar_->OnTabNotify(&notify));
    EXPECT_EQ(bar_->GetTabCount(), c.count_after);
    EXPECT_EQ(bar_->GetSelIndex(), c.selection_after);
    bar_->SetCallback(nullptr);
    TearDown();
  }
}

// A bar of three items in a small kit window, driven by the headless user.
class TabBarWindowTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    bar_ = new CTabBarUI();
    for (int i = 0; i < 3; ++i) bar_->AppendTab(new CTabItemUI(bar_));
    ASSERT_TRUE(window_.Open(bar_, 600, 30));
    bar_->SetCallback(&callback_);
    ::MoveWindow(window_.GetHWND(), 0, 0, 600, 30, TRUE);
    win32::RunUntilIdle();
    bar_->SetPos(RECT{0, 0, 600, 30});
  }

  CTabBarUI* bar_ = nullptr;
  ui_test::KitWindow window_;
  ::testing::NiceMock<MockTabBarCallback> callback_;
};

TEST_F(TabBarWindowTest, ClickingAnItemSelectsIt) {
  EXPECT_CALL(callback_, OnTabSelected(bar_, -1, 1));
  ASSERT_TRUE(win32::user::ClickAt(window_.GetHWND(), 130, 15));
  win32::RunUntilIdle();
  EXPECT_EQ(bar_->GetSelIndex(), 1);
}

TEST_F(TabBarWindowTest, DoubleClickReportsTheCurrentSelection) {
  bar_->SelectTab(bar_->GetTabAt(2));
  EXPECT_CALL(callback_, OnTabDoubleClick(bar_, _)).WillOnce([this](CTabBarUI*, int selection) {
    EXPECT_EQ(selection, bar_->GetSelIndex());
  });
  ASSERT_TRUE(win32::user::DoubleClickAt(window_.GetHWND(), 30, 15));
  win32::RunUntilIdle();
}

TEST_F(TabBarWindowTest, CloseButtonRemovesItsItem) {
  const RECT close = static_cast<CTabItemUI*>(bar_->GetTabAt(1))->GetCloseButton()->GetPos();
  EXPECT_CALL(callback_, OnTabClosed(bar_, 1, -1));
  ASSERT_TRUE(win32::user::ClickAt(window_.GetHWND(), (close.left + close.right) / 2, (close.top + close.bottom) / 2));
  win32::RunUntilIdle();
  EXPECT_EQ(bar_->GetTabCount(), 2);
}

TEST_F(TabBarWindowTest, AddButtonReportsAdd) {
  const RECT add = bar_->GetAddButton()->GetPos();
  EXPECT_EQ(add.left, 300);
  EXPECT_CALL(callback_, OnTabAdd(bar_));
  ASSERT_TRUE(win32::user::ClickAt(window_.GetHWND(), add.left + 10, 15));
  win32::RunUntilIdle();
}

// Forty items in a window 600 pixels wide: the strip shows 575 / 30 = 19.
class TabStripWindowTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    bar_ = new CTabBarUI();
    ASSERT_TRUE(window_.Open(bar_, 600, 30));
    ::MoveWindow(window_.GetHWND(), 0, 0, 600, 30, TRUE);
    win32::RunUntilIdle();
    bar_->SetPos(RECT{0, 0, 600, 30});
    for (int i = 0; i < 40; ++i) {
      auto* item = new CTabItemUI(bar_);
      bar_->AppendTab(item);
      bar_->SelectTab(item);
    }
    win32::RunUntilIdle();
  }

  CTabBarUI* bar_ = nullptr;
  ui_test::KitWindow window_;
};

struct WheelStep {
  int delta;
  WORD held;
  int first_after;
};

TEST_F(TabStripWindowTest, WheelOverTheStripScrollsIt) {
  ASSERT_EQ(bar_->GetFirstVisibleTab(), 21);
  const WheelStep steps[] = {
      {120, 0, 20},            // Away from the user: the earlier tabs.
      {360, 0, 17},            // Three notches, three tabs.
      {30, 0, 16},             // A fine wheel still moves.
      {-120, 0, 17},           // Towards the user: the later tabs.
      {120, MK_CONTROL, 17},   // With Ctrl the wheel zooms the page instead.
      {-120 * 50, 0, 21},      // Never past the last tab.
      {120 * 100, 0, 0},       // Nor before the first.
  };
  for (const WheelStep& step : steps) {
    SCOPED_TRACE(testing::Message() << "delta " << step.delta << ", held " << step.held);
    ASSERT_TRUE(win32::user::Wheel(window_.GetHWND(), 100, 15, step.delta, step.held));
    win32::RunUntilIdle();
    ExpectStrip(*bar_, step.first_after, 19);
    // What the pointer meets over the add button is the add button, never a
    // tab scrolled out of the strip.
    const RECT add = bar_->GetAddButton()->GetPos();
    EXPECT_EQ(window_.pm.FindControl(POINT{(add.left + add.right) / 2, 15}), bar_->GetAddButton());
  }
}

TEST_F(TabStripWindowTest, WheelMovesNothingWhileTheTabsFit) {
  while (bar_->GetTabCount() > 3) {
    bar_->RemoveTab(0);
  }
  ASSERT_TRUE(win32::user::Wheel(window_.GetHWND(), 100, 15, -120));
  win32::RunUntilIdle();
  EXPECT_EQ(bar_->GetFirstVisibleTab(), 0);
  EXPECT_EQ(bar_->GetTabAt(0)->GetPos().left, 0);
}

}  // namespace
