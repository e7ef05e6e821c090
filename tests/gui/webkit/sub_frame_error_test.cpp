// A frame of a page that fails to load, through the real engine: its error
// reaches OnLoadError with a frame that is not the main one, an error page
// loaded into that frame replaces it inside the page, and the page itself
// loads on.
#include <gtest/gtest.h>

#include <string>

#include "auth_fixture.h"
#include "gui/support/pump.h"
#include "page_scripting.h"

namespace korvel::testing {
namespace {

constexpr char kErrorPage[] = "data:text/html,<title>Frame failed</title>Frame failed";

class FrameErrorsClient : public RecordingClient {
 public:
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode code, const CefString& text,
                   const CefString& url) override {
    RecordingClient::OnLoadError(browser, frame, code, text, url);
    if (frame->IsMain()) return;
    CefRefPtr<CefFrame> parent = frame->GetParent();
    Record("frame error " + std::to_string(code) + " " + frame->GetURL().ToString() +
           " parent-main=" + (parent && parent->IsMain() ? "1" : "0") +
           " other-id=" + (frame->GetIdentifier() != browser->GetMainFrame()->GetIdentifier() ? "1" : "0"));
    // As the program does: its error page in place of the frame.
    frame->LoadURL(kErrorPage);
  }

  IMPLEMENT_REFCOUNTING(FrameErrorsClient);
};

class SubFrameErrorTest : public AuthTest {
 protected:
  void SetUp() override {
    AuthTest::SetUp();
    client_ = frames_;
  }

  CefRefPtr<FrameErrorsClient> frames_ = new FrameErrorsClient();
};

TEST_F(SubFrameErrorTest, FailedFrameIsReportedAsItselfAndTakesTheErrorPage) {
  const std::string frame_url = servers().Url("refused", "/page");
  ASSERT_FALSE(frame_url.empty());
  ASSERT_TRUE(Open(servers().Url("http", "/iframe-fail?port=" + std::to_string(servers().Port("refused")))));
  ASSERT_TRUE(WaitForViewTitle("Frame host"));
  const std::string expected =
      "frame error " + std::to_string(ERR_CONNECTION_REFUSED) + " " + frame_url + " parent-main=1 other-id=1";
  ASSERT_TRUE(PumpUntil([&] { return !frames_->WithPrefix(expected).empty(); }, kPatience))
      << ::testing::PrintToString(frames_->events());
  WebKitWebView* view = WEBKIT_WEB_VIEW(ViewOf(frames_->browser()));
  EXPECT_TRUE(PumpUntil([&] { return Evaluate(view, "document.getElementById('frame').src") == kErrorPage; },
                        kPatience))
      << Evaluate(view, "document.getElementById('frame').src");
  // The page itself loaded, and only the frame failed.
  EXPECT_EQ(frames_->WithPrefix("error ").size(), 1u) << ::testing::PrintToString(frames_->events());
  EXPECT_FALSE(frames_->WithPrefix("end 200").empty()) << ::testing::PrintToString(frames_->events());
}

}  // namespace
}  // namespace korvel::testing
