// The whole program started as a user starts it, from a private copy of
// the installation with temporary home folders, its main window found on
// the X server and left to settle before a test acts on it.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "gui/support/desktop.h"
#include "gui/support/glib_loop.h"
#include "gui/support/screenshot.h"
#include "gui/support/status_notifier_watcher.h"
#include "gui/support/system_tray.h"
#include "gui/support/test_servers.h"
#include "gui/support/x_server.h"
#include "process/child_process.h"
#include "process/private_installation.h"
#include "support/temp_dir.h"

namespace korvel::testing {

inline constexpr char kTitleSuffix[] = "Tolmira";
// The skin's band: the caption (32 pixels) and the tab strip (34 pixels).
inline constexpr int kCaptionHeight = 32;
inline constexpr int kBandHeight = 66;

// Polls until `done`; the limit only guards against a hung program.
inline bool Eventually(const std::function<bool()>& done, int limit_ms = 15000) {
  for (int waited = 0; waited < limit_ms; waited += 50) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

class KorvelDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.connected()) << "no display: run through scripts/gui-session";
    ASSERT_TRUE(install_.Ready());
    UseHomeFolder(home_.path());
    ::unsetenv("KORVEL_HEADLESS");
    WriteSettings();
    BeforeStart();
    StartProgram();
  }

  // Starts the program (again, after a test ended it) and waits until its
  // main window shows and stays where it was placed.
  void StartProgram() {
    xid_ = 0;
    korvel_ = std::make_unique<korvel_test::ChildProcess>("korvel", std::vector<std::string>{},
                                                     korvel_test::ErrorOutput::kKept);
    ASSERT_TRUE(korvel_->Started());
    ASSERT_TRUE(Eventually([&] {
      xid_ = x_.FindTopLevelEndingWith(kTitleSuffix);
      return xid_ != 0 && Geometry().viewable;
    })) << "the main window never showed; standard error:\n"
        << korvel_->ErrorText("", 100);
    // Mapped first, then placed: wait until it stays where it is.
    XGeometry last{};
    int still = 0;
    Eventually([&] {
      const XGeometry now = Geometry();
      still = now.x == last.x && now.y == last.y && now.width == last.width ? still + 1 : 0;
      last = now;
      return still >= 6;
    });
  }

  // What the desktop offers before the program starts (a tray, ...).
  virtual void BeforeStart() {}
  // The program's settings file beside it. Its start page is on this
  // machine, so that no test reaches out to the network: by default a port
  // where nothing listens (the page fails to load at once).
  virtual std::string Settings() { return "[Start]\r\nHost=127.0.0.1:9\r\n"; }
  void WriteSettings() {
    std::ofstream file(install_.Dir() / "Korvel.ini", std::ios::binary);
    file << Settings();
    ASSERT_TRUE(file.good());
  }

  XGeometry Geometry() { return x_.Geometry(xid_).value_or(XGeometry{}); }

  // The caption's close button, which hides the window.
  void CloseToTray() {
    const XGeometry window = Geometry();
    x_.Click(window.x + window.width - 23, window.y + 16);
    ASSERT_TRUE(Eventually([&] { return !Geometry().viewable; }));
  }

  // Waits until the screen at the point shows `rgb`. As long as any other
  // wait: a real page can take seconds after the window shows under the
  // sanitizers, where GTK's theme, loaded right after the first frame, alone
  // takes about two (every allocation records its full stack there).
  bool ShowsColour(int x, int y, std::uint32_t rgb) {
    return Eventually([&] { return x_.Pixel(x, y) == rgb; });
  }

  korvel::testing::TempDir home_{"korvel-home"};
  korvel_test::PrivateInstallation install_;
  XServer x_;
  std::unique_ptr<korvel_test::ChildProcess> korvel_;
  unsigned long xid_ = 0;
};

// The program whose start page is on the test servers' HTTPS server, whose
// certificate the settings trust.
class KorvelServedTest : public KorvelDesktopTest {
 protected:
  static void SetUpTestSuite() {
    static TempDir scratch("korvel-servers");
    servers_ = new TestServers();
    std::string problem;
    ASSERT_TRUE(servers_->Start(scratch.path(), &problem)) << problem;
  }
  static void TearDownTestSuite() {
    delete servers_;
    servers_ = nullptr;
  }

  std::string Settings() override {
    const std::string https = std::to_string(servers_->Port("https"));
    return "[Start]\r\nHost=127.0.0.1:" + https + "\r\n[RequestPolicy]\r\nTrustedCertUrlPrefix=https://127.0.0.1:" +
           https + "/\r\n";
  }

  inline static TestServers* servers_ = nullptr;
};

}  // namespace korvel::testing
