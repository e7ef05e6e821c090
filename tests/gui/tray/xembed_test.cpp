// The tray icon in a real XEmbed system tray (trayer), clicked through XTest.
#include <gmock/gmock.h>

#include <memory>
#include <ostream>

#include "gui/support/glib_loop.h"
#include "gui/support/status_notifier_watcher.h"
#include "gui/support/x_server.h"
#include "gui/support/system_tray.h"
#include "tray_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using win32::gtk::TrayHost;

namespace tray_test {
namespace {

using korvel::testing::IterateUntil;
using korvel::testing::ScreenArea;
using korvel::testing::SystemTray;
using korvel::testing::WindowArea;

class XembedTest : public TrayFixture {
 protected:
  void SetUp() override {
    TrayFixture::SetUp();
    ASSERT_TRUE(tray_manager_.ready()) << "trayer did not start";
    ASSERT_TRUE(x_.connected());
  }

  // Adds the icon and waits until the tray shows it; answers its centre.
  POINT AddAndEmbed() {
    EXPECT_TRUE(AddIcon(L"Korvel", korvel_icon_));
    EXPECT_EQ(Host(), TrayHost::Xembed);
    return PlacedCentre("Korvel");
  }

  // Waits until the icon's place as the tray area tells it is where the X
  // server has the icon's window (titled `tip`): a new icon changes size
  // once or twice while the tray lays it out.
  POINT PlacedCentre(const std::string& tip) {
    std::optional<RECT> rect;
    EXPECT_TRUE(IterateUntil([&] {
      rect = tray_->ScreenRectOf(hwnd_, kIconId);
      // Before the tray lays the icon out it has no place yet, not a 1x1 one.
      if (rect) {
        EXPECT_TRUE(rect->right - rect->left > 1 && rect->bottom - rect->top > 1);
      }
      const auto area = WindowArea(tip);
      return rect && area && *area == ScreenArea{rect->left, rect->top, rect->right, rect->bottom};
    }));
    if (!rect) return {};
    return {(rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2};
  }

  SystemTray tray_manager_;
  korvel::testing::XServer x_;
};

struct Button {
  const char* name;
  int button;
  std::vector<LPARAM> messages;
};
void PrintTo(const Button& param, std::ostream* out) { *out << param.name; }

class XembedClickTest : public XembedTest, public ::testing::WithParamInterface<Button> {};

TEST_P(XembedClickTest, ARealClickBecomesTheCallbackMessage) {
  const POINT centre = AddAndEmbed();
  x_.Click(centre.x, centre.y, GetParam().button);
  EXPECT_EQ(WaitForCallbacks(GetParam().messages.size()), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(Buttons, XembedClickTest,
                         ::testing::Values(Button{"Left", 1, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
                                           Button{"Right", 3, {WM_RBUTTONDOWN, WM_RBUTTONUP}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(XembedTest, RemoveTakesTheIconOutOfTheTray) {
  AddAndEmbed();
  EXPECT_TRUE(tray_->Remove(hwnd_, kIconId));
  EXPECT_EQ(Host(), TrayHost::Nowhere);
  EXPECT_FALSE(tray_->ScreenRectOf(hwnd_, kIconId).has_value());
  EXPECT_FALSE(tray_->Remove(hwnd_, kIconId));
}

TEST_F(XembedTest, AWatcherTakesOverTheIconWhileItIsThere) {
  AddAndEmbed();
  auto watcher = std::make_unique<korvel::testing::TestStatusNotifierWatcher>();
  ASSERT_TRUE(watcher->Start()) << watcher->error();
  ASSERT_TRUE(watcher->WaitForRegistration(tray_->BusNameOf(hwnd_, kIconId)));
  EXPECT_TRUE(IterateUntil([&] { return Host() == TrayHost::StatusNotifier; }));
  // One icon is enough: the tray's copy is gone.
  EXPECT_FALSE(tray_->ScreenRectOf(hwnd_, kIconId).has_value());

  // The panel quits: the tray shows the icon again, and it answers clicks.
  watcher.reset();
  EXPECT_TRUE(IterateUntil([&] { return Host() == TrayHost::Xembed; }));
  const POINT centre = PlacedCentre("Korvel");
  x_.Click(centre.x, centre.y, 1);
  EXPECT_THAT(WaitForCallbacks(2), ElementsAre(WM_LBUTTONDOWN, WM_LBUTTONUP));
}

TEST_F(XembedTest, AHiddenIconStaysOutOfSightUntilShown) {
  const POINT centre = AddAndEmbed();
  NOTIFYICONDATAW change = Record();
  change.uFlags = NIF_STATE | NIF_TIP;
  change.dwStateMask = NIS_HIDDEN;
  change.dwState = NIS_HIDDEN;
  std::wcscpy(change.szTip, L"Korvel (hidden)");
  EXPECT_TRUE(ModifyIcon(change));
  EXPECT_TRUE(IterateUntil([&] { return !tray_->ScreenRectOf(hwnd_, kIconId).has_value(); }));
  x_.Click(centre.x, centre.y, 1);
  change.dwState = 0;
  EXPECT_TRUE(ModifyIcon(change));
  const POINT again = PlacedCentre("Korvel (hidden)");
  x_.Click(again.x, again.y, 1);
  // The click on the hidden icon's old place reached nobody.
  EXPECT_THAT(WaitForCallbacks(2), ElementsAre(WM_LBUTTONDOWN, WM_LBUTTONUP));
}

}  // namespace
}  // namespace tray_test
