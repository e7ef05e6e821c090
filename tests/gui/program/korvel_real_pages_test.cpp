// The whole program showing real pages: its start page served by a local
// server, the new-tab page from its installation, the pages the start page
// opens in new windows shown as tabs, Ctrl and the wheel zooming the page,
// and no engine process left behind when it ends in the middle of loading.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "gui/support/engine_processes.h"
#include "gui/support/test_servers.h"
#include "program_fixture.h"

namespace {

using korvel::testing::EngineProcessesOf;
using korvel::testing::Eventually;
using korvel::testing::kBandHeight;
using korvel::testing::kCaptionHeight;
using korvel::testing::KorvelDesktopTest;
using korvel::testing::KorvelServedTest;
using korvel::testing::ProcessEnded;
using korvel::testing::SaveScreenshot;
using korvel::testing::XGeometry;

// The colour the test servers' start page is filled with.
constexpr std::uint32_t kStartPageColour = 0x0F766E;
constexpr std::uint32_t kBandColour = 0xE2E8F0;
constexpr std::uint32_t kSelectedTabColour = 0xFFFFFF;
// The backgrounds of the pages the start page's link and button open.
constexpr std::uint32_t kOpenedByLinkColour = 0x7C3AED;
constexpr std::uint32_t kOpenedByScriptColour = 0xB45309;
// The chain of pages the start page's third box opens: odd pages, and even
// ones (the fortieth among them).
constexpr std::uint32_t kChainOddColour = 0x9D174D;
constexpr std::uint32_t kChainEvenColour = 0x1D4ED8;
// Where the start page has its link and its buttons, below the band.
constexpr int kLinkTop = 200;
constexpr int kButtonTop = 320;
constexpr int kManyTop = 440;
constexpr int kOpenerHeight = 60;
constexpr int kOpenerWidth = 240;
constexpr std::uint32_t kOpenerColour = 0xF8FAFC;
// Each tab is 200 pixels wide from the strip's left.
constexpr int kTabWidth = 200;

// Whether any pixel of the area is darker than every channel's `limit`.
bool AnyDarkPixel(const std::vector<std::uint32_t>& pixels, std::uint32_t limit) {
  return std::any_of(pixels.begin(), pixels.end(), [limit](std::uint32_t rgb) {
    return (rgb >> 16 & 0xFF) < limit && (rgb >> 8 & 0xFF) < limit && (rgb & 0xFF) < limit;
  });
}

class KorvelRealPagesTest : public KorvelServedTest {};

TEST_F(KorvelRealPagesTest, StartPageRendersInTheFirstTabBelowTheBand) {
  const XGeometry window = Geometry();
  const int middle = window.x + window.width / 2;
  EXPECT_TRUE(ShowsColour(middle, window.y + kBandHeight, kStartPageColour)) << korvel_->ErrorText("", 50);
  EXPECT_TRUE(ShowsColour(window.x + 10, window.y + window.height - 10, kStartPageColour));
  // The band above it stays the skin's.
  EXPECT_EQ(x_.Pixel(middle, window.y + kBandHeight - 1), kBandColour);
  EXPECT_EQ(x_.Pixel(middle, window.y + 4), kBandColour);
  SaveScreenshot("start-page");
}

TEST_F(KorvelRealPagesTest, AddButtonTabShowsTheNewTabPage) {
  const XGeometry window = Geometry();
  ASSERT_TRUE(ShowsColour(window.x + window.width / 2, window.y + kBandHeight, kStartPageColour));
  x_.Click(window.x + 200 + 14, window.y + kCaptionHeight + 17);
  // The new-tab page replaces the start page's colour with its own light
  // background and writes the time in large dark figures in its middle.
  const int left = window.x + window.width / 2 - 150, top = window.y + window.height / 2 - 150;
  EXPECT_TRUE(Eventually([&] {
    const auto pixel = x_.Pixel(window.x + window.width / 2, window.y + kBandHeight + 4);
    return pixel && *pixel != kStartPageColour && (*pixel >> 16 & 0xFF) > 0xD0;
  }));
  EXPECT_TRUE(Eventually([&] { return AnyDarkPixel(x_.Pixels(left, top, 300, 200), 0x60); }));
  EXPECT_EQ(x_.Pixel(window.x + window.width / 2, window.y + kBandHeight - 1), kBandColour);
  SaveScreenshot("new-tab-page");
}

// Both ways a page opens a new window end as one new selected tab each,
// showing the opened page, and as no window of its own.
TEST_F(KorvelRealPagesTest, PagesOpenedByThePageBecomeTabs) {
  const XGeometry window = Geometry();
  const int middle = window.x + window.width / 2;
  const int strip_y = window.y + kCaptionHeight + 17;
  const int above_titles = window.y + kCaptionHeight + 4;  // Tab colour, never text.
  const int page_corner_x = window.x + 10, page_corner_y = window.y + window.height - 10;
  auto tab_x = [&](int index) { return window.x + index * kTabWidth + kTabWidth / 2; };
  ASSERT_TRUE(ShowsColour(page_corner_x, page_corner_y, kStartPageColour)) << korvel_->ErrorText("", 50);
  const size_t windows_before = x_.ViewableTopLevels().size();

  x_.Click(middle, window.y + kBandHeight + kLinkTop + kOpenerHeight / 2);
  EXPECT_TRUE(ShowsColour(page_corner_x, page_corner_y, kOpenedByLinkColour)) << korvel_->ErrorText("", 50);
  EXPECT_TRUE(ShowsColour(tab_x(1), above_titles, kSelectedTabColour));
  EXPECT_EQ(x_.Pixel(tab_x(0), above_titles), kBandColour);
  EXPECT_EQ(x_.Pixel(tab_x(2), above_titles), kBandColour);  // One tab, not two.
  SaveScreenshot("opened-by-link");

  // Back to the start page's tab, whose button opens a page by script.
  x_.Click(tab_x(0), strip_y);
  ASSERT_TRUE(ShowsColour(page_corner_x, page_corner_y, kStartPageColour));
  x_.Click(middle, window.y + kBandHeight + kButtonTop + kOpenerHeight / 2);
  EXPECT_TRUE(ShowsColour(page_corner_x, page_corner_y, kOpenedByScriptColour)) << korvel_->ErrorText("", 50);
  EXPECT_TRUE(ShowsColour(tab_x(2), above_titles, kSelectedTabColour));
  EXPECT_EQ(x_.Pixel(tab_x(1), above_titles), kBandColour);
  EXPECT_EQ(x_.Pixel(tab_x(3), above_titles), kBandColour);
  SaveScreenshot("opened-by-script");

  // No window besides the main one came up for either.
  EXPECT_EQ(x_.ViewableTopLevels().size(), windows_before);
}

// The start page's third box tries to open two hundred pages in one click;
// one opens, and the page's next click opens the next tab beside it, so none
// of the other calls made a tab, nor a window of its own.
TEST_F(KorvelRealPagesTest, OneClickOpensOneTabHoweverOftenThePageCallsWindowOpen) {
  const XGeometry window = Geometry();
  const int middle = window.x + window.width / 2;
  const int strip_y = window.y + kCaptionHeight + 17;
  const int above_titles = window.y + kCaptionHeight + 4;
  const int page_corner_x = window.x + 10, page_corner_y = window.y + window.height - 10;
  auto tab_x = [&](int index) { return window.x + index * kTabWidth + kTabWidth / 2; };
  // The box's left edge: its label covers its middle.
  ASSERT_TRUE(ShowsColour(middle - kOpenerWidth / 2 + 8, window.y + kBandHeight + kManyTop + kOpenerHeight / 2,
                          kOpenerColour))
      << korvel_->ErrorText("", 50);
  const size_t windows_before = x_.ViewableTopLevels().size();

  x_.Click(middle, window.y + kBandHeight + kManyTop + kOpenerHeight / 2);
  EXPECT_TRUE(ShowsColour(page_corner_x, page_corner_y, kChainOddColour)) << korvel_->ErrorText("", 50);
  EXPECT_TRUE(ShowsColour(tab_x(1), above_titles, kSelectedTabColour));
  EXPECT_EQ(x_.Pixel(tab_x(2), above_titles), kBandColour);
  SaveScreenshot("one-of-two-hundred-opened");

  x_.Click(tab_x(0), strip_y);
  ASSERT_TRUE(ShowsColour(page_corner_x, page_corner_y, kStartPageColour));
  x_.Click(middle, window.y + kBandHeight + kButtonTop + kOpenerHeight / 2);
  EXPECT_TRUE(ShowsColour(page_corner_x, page_corner_y, kOpenedByScriptColour)) << korvel_->ErrorText("", 50);
  EXPECT_TRUE(ShowsColour(tab_x(2), above_titles, kSelectedTabColour));
  EXPECT_EQ(x_.Pixel(tab_x(3), above_titles), kBandColour);
  EXPECT_EQ(x_.ViewableTopLevels().size(), windows_before);
}

// Forty clicks open forty pages, one each: the start page's third box opens
// the first of a chain whose every page opens the next when clicked. That is
// forty-one tabs where the strip holds only (width - 25) / 48 at the skin's
// smallest tab width. The newest is selected and shown beside the add button, the wheel
// scrolls the strip, the add button still works, and closing half of the tabs lays them out side by side
// again, each as wide as the room allows.
TEST_F(KorvelRealPagesTest, FortyTabsFromFortyClicksStayReachable) {
  constexpr int kPages = 40;
  constexpr std::uint32_t kManyColour = kChainEvenColour;  // The fortieth page's.
  constexpr int kMinTabWidth = 48;
  constexpr int kAddWidth = 25;
  const XGeometry window = Geometry();
  const int middle = window.x + window.width / 2;
  const int strip_y = window.y + kCaptionHeight + 17;
  const int above_titles = window.y + kCaptionHeight + 4;
  const int page_corner_x = window.x + 10, page_corner_y = window.y + window.height - 10;
  const int room = window.width - kAddWidth;
  const int shown = room / kMinTabWidth;
  auto slot_x = [&](int slot, int width) { return window.x + slot * width + width / 2; };
  // Forty web views take a while to come up on a busy machine.
  auto eventually_shows = [&](int x, int y, std::uint32_t rgb) {
    return Eventually([&] { return x_.Pixel(x, y) == rgb; }, 60000);
  };
  // The box's left edge: its label covers its middle.
  ASSERT_TRUE(ShowsColour(middle - kOpenerWidth / 2 + 8, window.y + kBandHeight + kManyTop + kOpenerHeight / 2,
                          kOpenerColour))
      << korvel_->ErrorText("", 50);

  x_.Click(middle, window.y + kBandHeight + kManyTop + kOpenerHeight / 2);
  // Each page is clicked once it shows, which is when it can take the click.
  for (int page = 1; page <= kPages; ++page) {
    const std::uint32_t colour = page % 2 == 0 ? kChainEvenColour : kChainOddColour;
    ASSERT_TRUE(eventually_shows(page_corner_x, page_corner_y, colour)) << "page " << page << ": "
                                                                         << korvel_->ErrorText("", 50);
    if (page < kPages) x_.Click(middle, window.y + window.height / 2);
  }
  // The newest tab, selected, in the strip's last place before the add button.
  EXPECT_TRUE(eventually_shows(slot_x(shown - 1, kMinTabWidth), above_titles, kSelectedTabColour));
  EXPECT_EQ(x_.Pixel(slot_x(0, kMinTabWidth), above_titles), kBandColour);
  std::this_thread::sleep_for(std::chrono::seconds(2));  // Lets the titles arrive for the picture.
  SaveScreenshot("forty-tabs-opened");

  // Three notches of the wheel over the strip show three earlier tabs, which
  // moves the selected one out of it; three back bring it into its place.
  for (int notch = 0; notch < 3; ++notch) x_.Click(slot_x(5, kMinTabWidth), strip_y, 4);
  EXPECT_TRUE(Eventually([&] { return x_.Pixel(slot_x(shown - 1, kMinTabWidth), above_titles) == kBandColour; }));
  EXPECT_EQ(x_.Pixel(slot_x(shown - 4, kMinTabWidth), above_titles), kBandColour);
  SaveScreenshot("forty-tabs-scrolled");
  for (int notch = 0; notch < 3; ++notch) x_.Click(slot_x(5, kMinTabWidth), strip_y, 5);
  EXPECT_TRUE(eventually_shows(slot_x(shown - 1, kMinTabWidth), above_titles, kSelectedTabColour));

  // The add button sits at the bar's right end and opens one more tab, which
  // is selected and shown in the same last place.
  x_.Click(window.x + window.width - kAddWidth / 2, strip_y);
  EXPECT_TRUE(Eventually([&] {
    const auto pixel = x_.Pixel(page_corner_x, page_corner_y);
    return pixel && *pixel != kManyColour && (*pixel >> 16 & 0xFF) > 0xD0;
  }, 60000)) << "the add button opened no new-tab page";
  EXPECT_TRUE(eventually_shows(slot_x(shown - 1, kMinTabWidth), above_titles, kSelectedTabColour));

  // Close the strip's first tab, twenty-one times: 21 tabs remain, which fit.
  for (int i = 0; i < 21; ++i) {
    x_.Click(window.x + kMinTabWidth - 14, strip_y);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  const int fitted = room / 21;
  EXPECT_TRUE(eventually_shows(slot_x(20, fitted), above_titles, kSelectedTabColour));
  EXPECT_EQ(x_.Pixel(slot_x(19, fitted), above_titles), kBandColour);
  EXPECT_EQ(x_.Pixel(slot_x(0, fitted), above_titles), kBandColour);
  SaveScreenshot("forty-tabs-half-closed");
}

// One notch of the wheel with Ctrl held zooms the page by the program's
// step (110 %): the start page's link box, 240 by 60 pixels at 100 %, grows
// around the page's middle, so a point just left of its old edge turns from
// the page's colour to the box's.
TEST_F(KorvelRealPagesTest, CtrlWheelZoomsThePage) {
  const XGeometry window = Geometry();
  const int middle = window.x + window.width / 2;
  const int left_of_box = middle - kOpenerWidth / 2 - 4;
  const int inside_box_row = window.y + kBandHeight + kLinkTop + kOpenerHeight / 2;
  ASSERT_TRUE(ShowsColour(left_of_box + 8, inside_box_row, kOpenerColour)) << korvel_->ErrorText("", 50);
  ASSERT_EQ(x_.Pixel(left_of_box, inside_box_row), kStartPageColour);

  x_.Key("Control_L", true);
  x_.Click(middle, window.y + window.height - 100, 4);  // Button 4: the wheel turned up one notch.
  x_.Key("Control_L", false);
  EXPECT_TRUE(ShowsColour(left_of_box, inside_box_row, kOpenerColour)) << korvel_->ErrorText("", 50);
  SaveScreenshot("zoomed-start-page");
}

// A start page whose server takes the connection and never answers.
class KorvelLoadingTest : public KorvelDesktopTest {
 protected:
  void BeforeStart() override {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener_, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener_, 8), 0);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length), 0);
    port_ = ntohs(address.sin_port);
    WriteSettings();
  }
  void TearDown() override {
    if (listener_ >= 0) ::close(listener_);
  }
  std::string Settings() override {
    return port_ == 0 ? KorvelDesktopTest::Settings()
                      : "[Start]\r\nHost=127.0.0.1:" + std::to_string(port_) + "\r\n";
  }

  int listener_ = -1;
  int port_ = 0;
};

TEST_F(KorvelLoadingTest, EndingTheSessionWhileAPageLoadsLeavesNoEngineProcess) {
  std::vector<pid_t> engine;
  ASSERT_TRUE(Eventually([&] {
    engine = EngineProcessesOf(korvel_->Pid());
    return engine.size() >= 2;  // The web process and the network process.
  })) << engine.size() << " engine processes";
  SaveScreenshot("loading-start-page");
  ::kill(korvel_->Pid(), SIGTERM);
  EXPECT_EQ(korvel_->FinishAndWait(15000), 0) << korvel_->ErrorText("", 50);
  for (const pid_t pid : engine) {
    EXPECT_TRUE(Eventually([&] { return ProcessEnded(pid); }, 10000)) << "engine process " << pid << " outlived korvel";
  }
}

}  // namespace
