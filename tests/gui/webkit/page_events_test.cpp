// What a page does to its surroundings, through the real engine: its web
// process ending (ended by the engine or killed from outside), entering and
// leaving fullscreen at the page's request.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "gui/support/engine_processes.h"
#include "gui/support/pump.h"
#include "korvel/webkit/backend.h"
#include "page_scripting.h"
#include "recording_client.h"
#include "webkit_fixture.h"

namespace korvel::testing {
namespace {

class PageEventsClient : public RecordingClient, public CefRequestHandler {
 public:
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser>, TerminationStatus status) override {
    Record("terminated " + std::to_string(status));
  }

 private:
  IMPLEMENT_REFCOUNTING(PageEventsClient);
};

class PageEventsTest : public WebKitBrowserTest {
 protected:
  void SetUp() override {
    WebKitBrowserTest::SetUp();
    client_ = events_;
  }

  WebKitWebView* OpenPage(const char* path, const char* title) {
    CefRefPtr<CefBrowser> browser = Open(server_.Url(path));
    if (!browser || !WaitForPage(path, title)) return nullptr;
    return WEBKIT_WEB_VIEW(ViewOf(browser));
  }

  CefRefPtr<PageEventsClient> events_ = new PageEventsClient();
};

enum class Ending { kByTheEngine, kKilled };

struct EndingCase {
  const char* name;
  Ending ending;
  cef_termination_status_t status;
};

class WebProcessEndTest : public PageEventsTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(WebProcessEndTest, IsReportedWithWhyItEnded) {
  WebKitWebView* view = OpenPage(PageServer::kPageOne, PageServer::kTitleOne);
  ASSERT_NE(view, nullptr);
  if (GetParam().ending == Ending::kByTheEngine) {
    webkit_web_view_terminate_web_process(view);
  } else {
    const std::vector<pid_t> pages = EngineProcessesOf(getpid(), "WebKitWebProces");
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(kill(pages.front(), SIGKILL), 0);
  }
  const std::string expected = "terminated " + std::to_string(GetParam().status);
  EXPECT_TRUE(WaitForEvent(expected)) << ::testing::PrintToString(events_->events());
  EXPECT_EQ(events_->WithPrefix("terminated").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Endings, WebProcessEndTest,
                         ::testing::Values(EndingCase{"ByTheEngine", Ending::kByTheEngine, TS_PROCESS_WAS_KILLED},
                                           EndingCase{"Killed", Ending::kKilled, TS_PROCESS_CRASHED}),
                         [](const ::testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

// A page may ask for fullscreen only in answer to the user: a key typed into
// it is such an answer.
TEST_F(PageEventsTest, PageEntersFullscreenOnAKeyAndLeavesItAgain) {
  WebKitWebView* view = OpenPage(PageServer::kPageOne, PageServer::kTitleOne);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(Evaluate(view,
                     "addEventListener('keydown', () => document.documentElement.requestFullscreen());"
                     "'listening'"),
            "listening");
  gtk_widget_grab_focus(GTK_WIDGET(view));
  SendKey(view, GDK_KEY_f, 0, GDK_KEY_PRESS, 1001);
  SendKey(view, GDK_KEY_f, 0, GDK_KEY_RELEASE, 1002);
  ASSERT_TRUE(WaitForEvent("fullscreen 1")) << ::testing::PrintToString(events_->events());
  EXPECT_TRUE(PumpUntil([&] { return Evaluate(view, "String(document.fullscreenElement !== null)") == "true"; },
                        kPatience));

  Evaluate(view, "document.exitFullscreen(); 'leaving'");
  ASSERT_TRUE(WaitForEvent("fullscreen 0")) << ::testing::PrintToString(events_->events());
  EXPECT_TRUE(PumpUntil([&] { return Evaluate(view, "String(document.fullscreenElement === null)") == "true"; },
                        kPatience));
  EXPECT_EQ(events_->WithPrefix("fullscreen").size(), 2u);

  // Closed at once: WebKit still works on the view for a while after it
  // left fullscreen, and must find it there until it is done.
  events_->browser()->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(WaitForEvent("before close"));
  EXPECT_TRUE(PumpUntil([] { return korvel::webkit::LiveWebViews() == 0; }, kPatience));
}

}  // namespace
}  // namespace korvel::testing
