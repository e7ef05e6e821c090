// The fixture of the WebKit engine's tests: the GTK display opened once per
// process with temporary home folders, the engine initialised on a
// temporary cache folder for each test, a top-level window with a child
// area the browser fills, and helpers that read back what WebKit's view
// itself holds.
#pragma once

#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>

#include "include/cef_browser.h"
#include "page_server.h"
#include "gui/support/test_servers.h"
#include "recording_client.h"
#include "support/temp_dir.h"

namespace korvel::testing {

// WebKit starts its web and network processes with the first load; on a
// busy machine that takes seconds. A limit, not an expectation.
constexpr std::chrono::seconds kPatience{30};

// The WebKit view inside the browser's window, as GTK holds it.
GtkWidget* ViewOf(CefRefPtr<CefBrowser> browser);
std::string StringProperty(GtkWidget* view, const char* name);
// The temporary home folder every test of the process shares.
const TempDir& Home();

class WebKitBrowserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Creates the browser filling the area and waits for OnAfterCreated.
  CefRefPtr<CefBrowser> Open(const std::string& url);
  bool WaitForEvent(const std::string& event);
  // Waits until the page at `path` finished loading and its title arrived.
  bool WaitForPage(const std::string& path, const std::string& title);

  PageServer server_;
  TempDir cache_{"webkit-cache"};
  // A test may put a client of its own here before Open.
  CefRefPtr<RecordingClient> client_ = new RecordingClient();
  HWND top_ = nullptr;
  HWND area_ = nullptr;
};

// A browser test against the local test servers, started once per process
// (starting them costs seconds).
class ServedBrowserTest : public WebKitBrowserTest {
 protected:
  static void SetUpTestSuite() {
    WebKitBrowserTest::SetUpTestSuite();
    ASSERT_TRUE(Shared().problem.empty()) << Shared().problem;
  }
  static TestServers& Servers() { return Shared().servers; }

 private:
  struct SharedState {
    TempDir scratch{"webkit-servers"};
    TestServers servers;
    std::string problem;
  };
  static SharedState& Shared() {
    static SharedState state;
    static const bool started = state.servers.Start((state.scratch.path() / "servers").string(), &state.problem);
    (void)started;
    return state;
  }
};

}  // namespace korvel::testing
