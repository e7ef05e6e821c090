// The tray icon as a StatusNotifierItem, seen by a watcher on the session bus
// of the GUI session.
#include <gmock/gmock.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <utility>

#include "gui/support/glib_loop.h"
#include "gui/support/status_notifier_watcher.h"
#include "ico_fixture.h"
#include "support/temp_dir.h"
#include "tray/session_bus.h"
#include "tray_fixture.h"
#include "win32/resources.h"
#include "win32/testing/headless_display.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using win32::gtk::TrayHost;

namespace tray_test {
namespace {

using korvel::testing::ItemPixmap;
using korvel::testing::ReadFile;
using korvel::testing::IterateUntil;
using korvel::testing::TestStatusNotifierWatcher;

// Checks that each pixmap is square and holds four bytes per pixel, so a 16x16 one must carry 1024
// bytes. A wrong pixmap fails the test, but its width still joins the list, in the item's own
// order.
std::vector<int> Sides(const std::vector<ItemPixmap>& pixmaps) {
  std::vector<int> sides;
  for (const ItemPixmap& pixmap : pixmaps) {
    EXPECT_EQ(pixmap.width, pixmap.height);
    EXPECT_EQ(pixmap.argb.size(), static_cast<std::size_t>(pixmap.width * pixmap.height * 4));
    sides.push_back(pixmap.width);
  }
  return sides;
}

class StatusNotifierTest : public TrayFixture {
 protected:
  void SetUp() override {
    TrayFixture::SetUp();
    // The tray area exists by now, but no icon does: each test adds its first icon with the
    // watcher already running.
    ASSERT_TRUE(watcher_.Start()) << watcher_.error();
  }

  // Adds the icon and waits until the watcher accepted it; answers its name.
  std::string AddAndRegister(const wchar_t* tip) {
    EXPECT_TRUE(AddIcon(tip, korvel_icon_));
    const std::string name = tray_->BusNameOf(hwnd_, kIconId);
    EXPECT_TRUE(watcher_.WaitForRegistration(name)) << name;
    // The watcher's list and the tray area's own idea of the host are two sides of one exchange,
    // so each is waited for before a test relies on it.
    EXPECT_TRUE(IterateUntil([&] { return Host() == TrayHost::StatusNotifier; }));
    return name;
  }

  // TearDown runs before members are destroyed, so the tray area goes away while this watcher
  // object still exists.
  TestStatusNotifierWatcher watcher_;
};

TEST_F(StatusNotifierTest, RegistersAndShowsTheIcon) {
  win32::gtk::TrayOptions options;
  // Answers the number only for the fixture's window. Finding 0x2a00007 in the item below
  // therefore proves that the tray area asked with the icon's owner.
  options.window_id = [this](HWND hwnd) -> std::uint32_t { return hwnd == hwnd_ ? 0x2a00007 : 0; };
  UseOptions(std::move(options));
  const std::string name = AddAndRegister(L"Korvel – ready");
  // The process id is part of the name: process 4321 must get a name that begins with
  // org.kde.StatusNotifierItem-4321-. What follows the last dash is left open.
  EXPECT_THAT(name, StartsWith("org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-"));
  EXPECT_THAT(watcher_.Items(), ElementsAre(name));

  const auto item = watcher_.ReadItem(name);
  ASSERT_TRUE(item.has_value());
  EXPECT_EQ(item->category, "ApplicationStatus");
  EXPECT_EQ(item->id, "gui_tray");
  EXPECT_EQ(item->title, "Korvel – ready");
  EXPECT_EQ(item->status, "Active");
  EXPECT_EQ(item->window_id, 0x2a00007);
  // With no icon name to look up, a host has only the pixmaps to draw, which is why they are
  // compared byte by byte below.
  EXPECT_EQ(item->icon_name, "");
  EXPECT_EQ(item->tooltip_title, "Korvel – ready");
  EXPECT_FALSE(item->item_is_menu);
  EXPECT_EQ(item->menu, "/NO_DBUSMENU");

  // Every size of korvel.ico (PNG images), each pixel as GdkPixbuf's PNG
  // loader reads that image.
  std::map<int, std::vector<std::uint8_t>> expected;
  // Collects the pixels under the image's width. Two images of the same width would run together
  // in one entry and fail the comparison.
  for (const std::string& png : IcoEntries(ReadFile(win32::DescribeIcon(korvel_icon_)->file))) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    ASSERT_TRUE(gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr));
    ASSERT_TRUE(gdk_pixbuf_loader_close(loader, nullptr));
    const GdkPixbuf* own = gdk_pixbuf_loader_get_pixbuf(loader);
    // The loop below steps four bytes per pixel, which is right only for an image with an alpha
    // channel.
    ASSERT_TRUE(gdk_pixbuf_get_has_alpha(own));
    std::vector<std::uint8_t>& argb = expected[gdk_pixbuf_get_width(own)];
    for (int y = 0; y < gdk_pixbuf_get_height(own); ++y) {
      // Rows can be padded, so the start of a row comes from the rowstride and not from width
      // times four.
      const guchar* row = gdk_pixbuf_read_pixels(own) + y * gdk_pixbuf_get_rowstride(own);
      for (int x = 0; x < gdk_pixbuf_get_width(own); ++x) {
        // GdkPixbuf stores R, G, B, A while the item sends A, R, G, B: the bytes 10 20 30 FF are
        // expected as FF 10 20 30.
        argb.insert(argb.end(), {row[x * 4 + 3], row[x * 4], row[x * 4 + 1], row[x * 4 + 2]});
      }
    }
    // The loader owns the pixbuf, so it is released only after the last pixel was copied.
    g_object_unref(loader);
  }
  // Makes sure the icon file really gave the small and the large size, so that the comparisons
  // below cannot pass on an empty list.
  ASSERT_TRUE(expected.count(16) == 1 && expected.count(32) == 1);
  std::vector<int> expected_sides;
  // A map iterates by ascending key, so the item must also send its sizes from smallest to
  // largest.
  for (const auto& [side, argb] : expected) expected_sides.push_back(side);
  EXPECT_EQ(Sides(item->pixmaps), expected_sides);
  for (const ItemPixmap& pixmap : item->pixmaps) EXPECT_EQ(pixmap.argb, expected[pixmap.width]) << pixmap.width;
  EXPECT_THAT(TrayLines(), IsEmpty());
}

// One watcher method and the lParam values, in order, that calling it must put into the window's
// queue.
struct Click {
  const char* name;
  bool (TestStatusNotifierWatcher::*call)(const std::string&, int, int);
  std::vector<LPARAM> messages;
};
// GoogleTest finds this by the parameter's namespace and prints the name in failures in place of
// the raw bytes.
void PrintTo(const Click& param, std::ostream* out) { *out << param.name; }

class StatusNotifierClickTest : public StatusNotifierTest, public ::testing::WithParamInterface<Click> {};

TEST_P(StatusNotifierClickTest, BecomesTheCallbackMessage) {
  const std::string name = AddAndRegister(L"Korvel");
  // The parentheses are needed because a call binds tighter than the member pointer operator. The
  // position is passed along, but only the messages are compared.
  ASSERT_TRUE((watcher_.*GetParam().call)(name, 1200, 10));
  // The item answers after it posted: the messages are there already.
  EXPECT_EQ(TakeCallbacks(), GetParam().messages);
}

// A left or right click arrives as a press and a release, the middle one as a release alone. The
// lambda turns the names into test name suffixes, so they must stay unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Methods, StatusNotifierClickTest,
    ::testing::Values(Click{"Activate", &TestStatusNotifierWatcher::Activate, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
                      Click{"ContextMenu", &TestStatusNotifierWatcher::ContextMenu, {WM_RBUTTONDOWN, WM_RBUTTONUP}},
                      Click{"SecondaryActivate", &TestStatusNotifierWatcher::SecondaryActivate, {WM_MBUTTONUP}}),
    [](const auto& info) { return info.param.name; });

TEST_F(StatusNotifierTest, ScrollIsAnsweredAndIgnored) {
  const std::string name = AddAndRegister(L"Korvel");
  // The call itself has to succeed, so the item must answer Scroll even though no message comes of
  // it.
  EXPECT_TRUE(watcher_.Scroll(name, 120, "vertical"));
  EXPECT_THAT(TakeCallbacks(), IsEmpty());
}

TEST_F(StatusNotifierTest, ModifySignalsWhatChanged) {
  const std::string name = AddAndRegister(L"Korvel");
  struct Step {
    const char* name;
    UINT flags;
    const wchar_t* tip;
    bool hidden;
    std::vector<std::string> signals;
  };
  // The steps share one item and build on each other: the second has no signals only because the
  // first already set that tip.
  const Step steps[] = {
      {"tip", NIF_TIP, L"Korvel – 3 tabs", false, {"NewTitle", "NewToolTip"}},
      {"same tip again", NIF_TIP, L"Korvel – 3 tabs", false, {}},
      {"hidden", NIF_STATE, L"", true, {"NewStatus"}},
      {"shown", NIF_STATE, L"", false, {"NewStatus"}},
  };
  // Signals already checked. The watcher's list keeps growing: after the first step it holds two,
  // so the second compares an empty tail and the third only the entry at index 2.
  std::size_t seen = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    NOTIFYICONDATAW change = Record();
    // Only the flagged fields count. The state steps carry an empty tip without NIF_TIP, so the
    // old tip must survive, as the title checks below confirm.
    change.uFlags = step.flags;
    std::wcscpy(change.szTip, step.tip);
    change.dwStateMask = NIS_HIDDEN;
    change.dwState = step.hidden ? NIS_HIDDEN : 0;
    EXPECT_TRUE(ModifyIcon(change));
    // The item's signals travel before its answer to this read.
    const auto item = watcher_.ReadItem(name);
    ASSERT_TRUE(item.has_value());
    const std::vector<std::string> all = watcher_.SignalsFrom(name);
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end()), step.signals);
    seen = all.size();
    EXPECT_EQ(item->tooltip_title, "Korvel – 3 tabs");
    EXPECT_EQ(item->title, "Korvel – 3 tabs");
    EXPECT_EQ(item->status, step.hidden ? "Passive" : "Active");
  }
}

TEST_F(StatusNotifierTest, ANewIconIsSignalledAndSent) {
  const std::string name = AddAndRegister(L"Korvel");
  NOTIFYICONDATAW change = Record();
  change.uFlags = NIF_ICON;
  change.hIcon = LoadIconW(nullptr, IDI_APPLICATION);  // A system icon: no picture file.
  EXPECT_TRUE(ModifyIcon(change));
  const auto item = watcher_.ReadItem(name);
  ASSERT_TRUE(item.has_value());
  // The change is signalled although the new icon brings no pixmaps, so a host learns that the old
  // picture no longer holds.
  EXPECT_THAT(watcher_.SignalsFrom(name), ElementsAre("NewIcon"));
  EXPECT_THAT(item->pixmaps, IsEmpty());
  EXPECT_EQ(TrayLines().size(), 1u);
}

TEST_F(StatusNotifierTest, RemoveTakesTheItemOffTheBus) {
  const std::string name = AddAndRegister(L"Korvel");
  EXPECT_TRUE(tray_->Remove(hwnd_, kIconId));
  EXPECT_TRUE(watcher_.WaitUntilGone(name));
  EXPECT_FALSE(watcher_.NameHasOwner(name));
  EXPECT_THAT(watcher_.Items(), IsEmpty());
  EXPECT_EQ(Host(), TrayHost::Nowhere);
  EXPECT_FALSE(tray_->Remove(hwnd_, kIconId));
  // Remove was called on the tray area alone, so the layer still has its record and can be
  // dereferenced here. It is the tray area that must refuse the unknown icon.
  EXPECT_FALSE(tray_->Modify(*win32::Headless()->FindTrayIcon(hwnd_, kIconId)));
}

// As the display sets it up: the first item takes the connection prepared
// when the display opened, the second makes one of its own.
TEST_F(StatusNotifierTest, EachIconIsAnItemOfItsOwn) {
  auto prepared = std::make_shared<win32::gtk::PreparedSessionBus>();
  win32::gtk::TrayOptions options;
  // The lambda shares ownership, so the prepared connection lives as long as the options that may
  // ask for it.
  options.connect_bus = [prepared] { return prepared->Take(); };
  UseOptions(std::move(options));
  const std::string first = AddAndRegister(L"first");
  NOTIFYICONDATAW second = Record();
  second.uID = kIconId + 1;
  // Built by hand because AddIcon always uses kIconId. Without NIF_ICON this second icon has no
  // picture, which its title and clicks do not need.
  second.uFlags = NIF_MESSAGE | NIF_TIP;
  second.uCallbackMessage = kTrayMessage;
  std::wcscpy(second.szTip, L"second");
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &second));
  ASSERT_TRUE(tray_->Add(*win32::Headless()->FindTrayIcon(hwnd_, kIconId + 1)));
  const std::string other = tray_->BusNameOf(hwnd_, kIconId + 1);
  EXPECT_NE(other, first);
  ASSERT_TRUE(watcher_.WaitForRegistration(other));
  EXPECT_EQ(watcher_.ReadItem(first)->title, "first");
  EXPECT_EQ(watcher_.ReadItem(other)->title, "second");
  ASSERT_TRUE(watcher_.Activate(other));
  MSG msg;
  // TakeCallbacks expects kIconId in wParam, so the message is read directly here. The second icon
  // must report 8, which is 7 + 1.
  ASSERT_TRUE(PeekMessageW(&msg, hwnd_, kTrayMessage, kTrayMessage, PM_REMOVE));
  EXPECT_EQ(msg.wParam, kIconId + 1);
}

TEST_F(StatusNotifierTest, AWatcherThatRestartsGetsTheItemAgain) {
  const std::string name = AddAndRegister(L"Korvel");
  watcher_.Stop();
  // No system tray stands in for the watcher in this test, so the icon is shown nowhere until the
  // new one starts.
  EXPECT_TRUE(IterateUntil([&] { return Host() == TrayHost::Nowhere; }));
  TestStatusNotifierWatcher panel;
  ASSERT_TRUE(panel.Start()) << panel.error();
  // The item is expected under its old name: a restart of the watcher does not give it a new one.
  EXPECT_TRUE(panel.WaitForRegistration(name));
  EXPECT_TRUE(IterateUntil([&] { return Host() == TrayHost::StatusNotifier; }));
  EXPECT_EQ(panel.ReadItem(name)->title, "Korvel");
}

// Neither a watcher nor a system tray.
class NoTrayTest : public TrayFixture {
 protected:
  void SetUp() override {
    TrayFixture::SetUp();
    win32::gtk::TrayOptions options;
    // No tray takes the icon in these tests, so the wait for embedding is set to 300 ms.
    options.embed_wait = std::chrono::milliseconds(300);
    UseOptions(std::move(options));
  }
};

TEST_F(NoTrayTest, AddAnswersFalseAndSaysWhy) {
  EXPECT_FALSE(AddIcon(L"Korvel", korvel_icon_));
  const auto lines = TrayLines();
  // One line has to name both failed ways. The size is asserted first because lines[0] is read
  // next.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(L"no StatusNotifierWatcher"), std::wstring::npos) << lines[0];
  EXPECT_NE(lines[0].find(L"no system tray"), std::wstring::npos) << lines[0];
  EXPECT_EQ(Host(), TrayHost::Nowhere);
}

TEST_F(NoTrayTest, WithoutASessionBusAddSaysSoInOneLine) {
  const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied into a string because the setenv that follows may invalidate the pointer getenv gave.
  const std::string address = saved != nullptr ? saved : "";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvel-test-bus", 1);
  // The answer is only kept here and checked once the address is back, so a failing check cannot
  // leave the wrong address to later tests.
  const bool added = AddIcon(L"Korvel", korvel_icon_);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  EXPECT_FALSE(added);
  const auto lines = TrayLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(L"no session bus"), std::wstring::npos) << lines[0];
  EXPECT_NE(lines[0].find(L"no system tray"), std::wstring::npos) << lines[0];
  EXPECT_EQ(tray_->BusNameOf(hwnd_, kIconId), "");
  // Nothing of the icon is kept: a later Modify or Remove has nothing to change.
  EXPECT_FALSE(tray_->Remove(hwnd_, kIconId));
}

TEST_F(NoTrayTest, AWatcherThatComesLaterGetsTheItem) {
  // False means only that nobody shows the icon yet. With a session bus at hand the item stays,
  // keeps its name and can still be registered later.
  EXPECT_FALSE(AddIcon(L"Korvel", korvel_icon_));
  const std::string name = tray_->BusNameOf(hwnd_, kIconId);
  ASSERT_FALSE(name.empty());
  TestStatusNotifierWatcher watcher;
  ASSERT_TRUE(watcher.Start()) << watcher.error();
  EXPECT_TRUE(watcher.WaitForRegistration(name));
  EXPECT_TRUE(IterateUntil([&] { return Host() == TrayHost::StatusNotifier; }));
  ASSERT_TRUE(watcher.Activate(name));
  EXPECT_THAT(TakeCallbacks(), ElementsAre(WM_LBUTTONDOWN, WM_LBUTTONUP));
}

}  // namespace
}  // namespace tray_test
