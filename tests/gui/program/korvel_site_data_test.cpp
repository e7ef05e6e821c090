// What the program keeps of the sites it shows: a login cookie set by the
// start page comes back after the program was ended (by a signal or through
// the tray's "退出") and started again, and after WebKit's network process
// was restarted; a session cookie ends with the program.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/support/engine_processes.h"
#include "gui/support/test_servers.h"
#include "program_fixture.h"

namespace {

using korvel::testing::EngineProcessesOf;
using korvel::testing::Eventually;
using korvel::testing::IterateUntil;
using korvel::testing::kBandHeight;
using korvel::testing::KorvelServedTest;
using korvel::testing::ProcessEnded;
using korvel::testing::SeenRequest;
using korvel::testing::TestStatusNotifierWatcher;
using korvel::testing::XGeometry;

constexpr std::uint32_t kStartPageColour = 0x0F766E;
constexpr std::uint32_t kOpenedByLinkColour = 0x7C3AED;
// The start page's link box, below the band.
constexpr int kLinkMiddle = 200 + 30;
// What the program asks for as its start page, and what the link opens.
constexpr char kStartPageTarget[] = "/?";
constexpr char kOpenedByLinkTarget[] = "/page?";
// The cookies the start page sets: one kept for a day, one for the session.
constexpr char kKeptCookie[] = "korvel_kept";
constexpr char kSessionCookie[] = "korvel_session";

bool HasCookie(const std::string& header, const std::string& name) {
  std::istringstream pairs(header);
  std::string pair;
  while (std::getline(pairs, pair, ';')) {
    const size_t start = pair.find_first_not_of(' ');
    if (start != std::string::npos && pair.compare(start, name.size() + 1, name + "=") == 0) return true;
  }
  return false;
}

// Whether any file under `folder` holds `text`.
bool AnyFileHolds(const std::filesystem::path& folder, const std::string& text) {
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error)) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.find(text) != std::string::npos) return true;
  }
  return false;
}

// The start page on the test servers' HTTPS server, whose certificate the
// settings trust, with a panel's StatusNotifier watcher for the tray menu.
class KorvelSiteDataTest : public KorvelServedTest {
 protected:
  void BeforeStart() override { ASSERT_TRUE(watcher_.Start()) << watcher_.error(); }

  // Waits for a request, made after the first `from` the servers saw, whose
  // target starts with `prefix`.
  ::testing::AssertionResult WaitForRequest(const std::string& prefix, size_t from, SeenRequest* found) {
    const bool seen = Eventually([&] {
      const std::vector<SeenRequest> requests = servers_->SeenRequests();
      for (size_t i = from; i < requests.size(); ++i) {
        if (requests[i].target.rfind(prefix, 0) == 0) {
          *found = requests[i];
          return true;
        }
      }
      return false;
    });
    if (seen) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no request for " << prefix << "; standard error:\n"
                                         << korvel_->ErrorText("", 50);
  }

  void WaitForStartPage() {
    const XGeometry window = Geometry();
    ASSERT_TRUE(ShowsColour(window.x + window.width / 2, window.y + kBandHeight, kStartPageColour))
        << korvel_->ErrorText("", 50);
  }

  // Clicks the start page's link, which opens a page of the same site in a
  // new tab, and answers the request that page made.
  SeenRequest OpenByLink() {
    const size_t from = servers_->SeenRequests().size();
    const XGeometry window = Geometry();
    x_.Click(window.x + window.width / 2, window.y + kBandHeight + kLinkMiddle);
    SeenRequest opened;
    EXPECT_TRUE(WaitForRequest(kOpenedByLinkTarget, from, &opened));
    EXPECT_TRUE(ShowsColour(window.x + 10, window.y + window.height - 10, kOpenedByLinkColour));
    return opened;
  }

  TestStatusNotifierWatcher watcher_;

 public:
  // The ways a user ends the program.
  void EndBySignal() {
    ::kill(korvel_->Pid(), SIGTERM);
    ASSERT_EQ(korvel_->FinishAndWait(15000), 0) << korvel_->ErrorText("", 50);
  }

  // The tray icon's menu, opened where the pointer is; its second entry is "退出".
  void EndThroughTrayMenu() {
    ASSERT_TRUE(IterateUntil([&] { return !watcher_.registrations().empty(); })) << "the tray icon never registered";
    const std::string item = watcher_.registrations().back();
    x_.MovePointer(700, 600);
    ASSERT_TRUE(watcher_.ContextMenu(item, 700, 600));
    ASSERT_TRUE(Eventually([&] { return x_.FindPopup() != 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // Placed, and holding the pointer.
    const korvel::testing::XGeometry menu = x_.Geometry(x_.FindPopup()).value_or(XGeometry{});
    x_.Click(menu.x + menu.width / 2, menu.y + menu.height * 3 / 4);
    ASSERT_EQ(korvel_->FinishAndWait(15000), 0) << korvel_->ErrorText("", 50);
  }
};


struct Ending {
  const char* name;
  void (KorvelSiteDataTest::*end)();
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class KorvelRestartTest : public KorvelSiteDataTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(KorvelRestartTest, KeepsTheLoginCookieAndEndsTheSessionOne) {
  ASSERT_NO_FATAL_FAILURE(WaitForStartPage());
  // While the program runs the site gets both of its cookies back.
  const SeenRequest opened = OpenByLink();
  EXPECT_TRUE(HasCookie(opened.cookie, kKeptCookie)) << opened.cookie;
  EXPECT_TRUE(HasCookie(opened.cookie, kSessionCookie)) << opened.cookie;

  ASSERT_NO_FATAL_FAILURE((this->*GetParam().end)());
  // Kept with the rest of the engine's data beside the executable.
  EXPECT_TRUE(AnyFileHolds(install_.Dir() / "Cache", kKeptCookie));

  const size_t from = servers_->SeenRequests().size();
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  SeenRequest start;
  ASSERT_TRUE(WaitForRequest(kStartPageTarget, from, &start));
  EXPECT_TRUE(HasCookie(start.cookie, kKeptCookie)) << start.cookie;
  EXPECT_FALSE(HasCookie(start.cookie, kSessionCookie)) << start.cookie;
}

INSTANTIATE_TEST_SUITE_P(Endings, KorvelRestartTest,
                         ::testing::Values(Ending{"Signal", &KorvelSiteDataTest::EndBySignal},
                                           Ending{"TrayMenu", &KorvelSiteDataTest::EndThroughTrayMenu}),
                         [](const ::testing::TestParamInfo<Ending>& info) { return info.param.name; });

TEST_F(KorvelSiteDataTest, LoginCookieOutlivesARestartOfTheNetworkProcess) {
  ASSERT_NO_FATAL_FAILURE(WaitForStartPage());
  std::vector<pid_t> network;
  // /proc shows the first 15 characters of a command's name.
  ASSERT_TRUE(Eventually([&] { return (network = EngineProcessesOf(korvel_->Pid(), "WebKitNetworkPr")).size() == 1; }))
      << network.size() << " network processes";
  ::kill(network.front(), SIGKILL);
  ASSERT_TRUE(Eventually([&] { return ProcessEnded(network.front()); }));

  // WebKit starts another network process for the next request.
  const SeenRequest opened = OpenByLink();
  EXPECT_TRUE(HasCookie(opened.cookie, kKeptCookie)) << opened.cookie;
  const std::vector<pid_t> now = EngineProcessesOf(korvel_->Pid(), "WebKitNetworkPr");
  ASSERT_EQ(now.size(), 1u);
  EXPECT_NE(now.front(), network.front());
}

}  // namespace
