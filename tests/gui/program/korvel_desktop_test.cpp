// The real program on a desktop, used as a person uses it: its window read
// back from the X server, real clicks and drags through XTest.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "program_fixture.h"

namespace {

using korvel::testing::Eventually;
using korvel::testing::IterateUntil;
using korvel::testing::kBandHeight;
using korvel::testing::kCaptionHeight;
using korvel::testing::KorvelDesktopTest;
using korvel::testing::kTitleSuffix;
using korvel::testing::SaveScreenshot;
using korvel::testing::ScreenArea;
using korvel::testing::SystemTray;
using korvel::testing::TestStatusNotifierWatcher;
using korvel::testing::WindowArea;
using korvel::testing::XGeometry;
using korvel_test::ChildProcess;

TEST_F(KorvelDesktopTest, MainWindowShowsWithTheSkinDrawn) {
  const XGeometry window = Geometry();
  EXPECT_EQ(window.width, 1200);
  EXPECT_EQ(window.height, 800);
  // Centred in the work area of the 1280x1024 screen.
  EXPECT_EQ(window.x, (1280 - 1200) / 2);
  EXPECT_EQ(window.y, (1024 - 800) / 2);
  // The skin draws the caption; the window manager is asked to draw none.
  EXPECT_TRUE(x_.AsksForNoDecorations(xid_));
  // The caption band and the tab strip beside the tabs, as the skin paints them.
  EXPECT_TRUE(ShowsColour(window.x + window.width / 2, window.y + 4, 0xE2E8F0));
  EXPECT_TRUE(ShowsColour(window.x + window.width / 2, window.y + kCaptionHeight + 17, 0xE2E8F0));
  EXPECT_FALSE(SaveScreenshot("main-window").empty());
}

TEST_F(KorvelDesktopTest, AddButtonOpensANewSelectedTab) {
  const XGeometry window = Geometry();
  const int strip_y = window.y + kCaptionHeight + 17;
  const int above_titles = window.y + kCaptionHeight + 4;  // Tab colour, never text.
  ASSERT_TRUE(ShowsColour(window.x + 300, above_titles, 0xE2E8F0));  // No second tab yet.
  // The add button follows the first tab (200 pixels) in the tab strip.
  x_.Click(window.x + 200 + 14, strip_y);
  // Two tabs share the strip now: the second, selected, starts at 200, and
  // the first is drawn as not selected.
  EXPECT_TRUE(ShowsColour(window.x + 300, above_titles, 0xFFFFFF));
  EXPECT_TRUE(ShowsColour(window.x + 100, above_titles, 0xE2E8F0));
  SaveScreenshot("two-tabs");

  // The second tab's close button (the last 6 + 16 pixels of its 200) closes
  // it; the first tab is selected again and the strip is empty beyond it.
  x_.Click(window.x + 200 + 200 - 6 - 8, strip_y);
  EXPECT_TRUE(ShowsColour(window.x + 300, above_titles, 0xE2E8F0));
  EXPECT_TRUE(ShowsColour(window.x + 100, above_titles, 0xFFFFFF));
  SaveScreenshot("tab-closed");
}

TEST_F(KorvelDesktopTest, DraggingTheCaptionMovesTheWindow) {
  const XGeometry before = Geometry();
  const int grab_x = before.x + 400;
  const int grab_y = before.y + 12;
  x_.MovePointer(grab_x, grab_y);
  x_.Button(1, true);
  for (int step = 1; step <= 10; ++step) {
    x_.MovePointer(grab_x + 6 * step, grab_y + 5 * step);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  x_.Button(1, false);
  EXPECT_TRUE(Eventually([&] {
    const XGeometry now = Geometry();
    return now.x == before.x + 60 && now.y == before.y + 50;
  })) << "now at " << Geometry().x << "," << Geometry().y;
  SaveScreenshot("caption-dragged");
}

// No notification area at all: a hidden window could never come back.
TEST_F(KorvelDesktopTest, WithoutATrayTheCloseButtonEndsTheProgram) {
  const XGeometry window = Geometry();
  x_.Click(window.x + window.width - 23, window.y + 16);
  EXPECT_EQ(korvel_->FinishAndWait(15000), 0) << korvel_->ErrorText("", 100);
  EXPECT_EQ(x_.FindTopLevelEndingWith(kTitleSuffix), 0u);
}

TEST_F(KorvelDesktopTest, EndingTheSessionClosesTheProgramCleanly) {
  ::kill(korvel_->Pid(), SIGTERM);
  EXPECT_EQ(korvel_->FinishAndWait(15000), 0);
  EXPECT_EQ(x_.FindTopLevelEndingWith(kTitleSuffix), 0u);
}

// With a StatusNotifier watcher on the session bus, as a desktop panel has.
class KorvelStatusNotifierTest : public KorvelDesktopTest {
 protected:
  void BeforeStart() override { ASSERT_TRUE(watcher_.Start()) << watcher_.error(); }

  std::string Item() {
    IterateUntil([&] { return !watcher_.registrations().empty(); });
    return watcher_.registrations().empty() ? std::string() : watcher_.registrations().front();
  }

  TestStatusNotifierWatcher watcher_;
};

TEST_F(KorvelStatusNotifierTest, ActivateShowsTheHiddenWindowAndTheMenuEndsTheProgram) {
  const std::string item = Item();
  ASSERT_FALSE(item.empty()) << "the tray icon never registered";
  const auto properties = watcher_.ReadItem(item);
  ASSERT_TRUE(properties);
  EXPECT_EQ(properties->tooltip_title, "Korvel");
  EXPECT_FALSE(properties->pixmaps.empty());

  CloseToTray();
  ASSERT_TRUE(watcher_.Activate(item));
  EXPECT_TRUE(Eventually([&] { return Geometry().viewable; }));

  // The icon's menu opens where the pointer is; its second entry is "退出".
  x_.MovePointer(700, 600);
  ASSERT_TRUE(watcher_.ContextMenu(item, 700, 600));
  unsigned long menu = 0;
  ASSERT_TRUE(Eventually([&] { return (menu = x_.FindPopup()) != 0; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // Placed, and holding the pointer.
  SaveScreenshot("tray-menu");
  const XGeometry area = x_.Geometry(x_.FindPopup()).value_or(XGeometry{});
  x_.Click(area.x + area.width / 2, area.y + area.height * 3 / 4);
  EXPECT_EQ(korvel_->FinishAndWait(15000), 0) << korvel_->ErrorText("", 100);
  EXPECT_TRUE(IterateUntil([&] { return watcher_.Items().empty(); })) << "the icon outlived the program";
}

TEST_F(KorvelStatusNotifierTest, CloseHidesTheWindowAndASecondStartShowsIt) {
  const std::string item = Item();
  ASSERT_FALSE(item.empty()) << "the tray icon never registered";
  // Answered by the program after it heard it is registered: the icon shows.
  ASSERT_TRUE(watcher_.ReadItem(item));
  CloseToTray();
  EXPECT_TRUE(korvel_->Running());
  SaveScreenshot("closed-to-tray");

  ChildProcess second("korvel", {});
  EXPECT_EQ(second.FinishAndWait(15000), 0);
  EXPECT_TRUE(Eventually([&] { return Geometry().viewable; }));
  // Raised: it has the keyboard focus.
  EXPECT_TRUE(Eventually([&] { return x_.FocusWindow() == xid_; }));
  SaveScreenshot("second-start");
}

// A panel that starts after the program takes its icon, and from then on
// closing the window hides it.
class KorvelLateTrayTest : public KorvelDesktopTest {
 protected:
  TestStatusNotifierWatcher watcher_;
};

TEST_F(KorvelLateTrayTest, ATrayThatAppearsLaterTakesTheIconAndCloseHidesAgain) {
  ASSERT_TRUE(watcher_.Start()) << watcher_.error();
  ASSERT_TRUE(IterateUntil([&] { return !watcher_.registrations().empty(); })) << "the icon never registered";
  ASSERT_TRUE(watcher_.ReadItem(watcher_.registrations().front()));
  CloseToTray();
  EXPECT_TRUE(korvel_->Running());
  ::kill(korvel_->Pid(), SIGTERM);
  EXPECT_EQ(korvel_->FinishAndWait(15000), 0);
}

// With an XEmbed system tray on the display and no watcher.
class KorvelXembedTrayTest : public KorvelDesktopTest {
 protected:
  void BeforeStart() override {
    tray_ = std::make_unique<SystemTray>();
    ASSERT_TRUE(tray_->ready());
  }
  std::unique_ptr<SystemTray> tray_;
};

TEST_F(KorvelXembedTrayTest, ClickOnTheEmbeddedIconShowsTheHiddenWindow) {
  std::optional<ScreenArea> icon;
  ASSERT_TRUE(Eventually([&] {
    icon = WindowArea("Korvel");
    return icon && icon->right - icon->left > 1;
  })) << "the icon never embedded in the tray";
  CloseToTray();
  SaveScreenshot("xembed-tray");
  x_.Click((icon->left + icon->right) / 2, (icon->top + icon->bottom) / 2);
  EXPECT_TRUE(Eventually([&] { return Geometry().viewable; }));
}

}  // namespace
