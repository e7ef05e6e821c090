// What pages' web processes report, through the real engine: every request a
// page sends passes the resource hooks on the IO thread (and what the hooks
// decide — cancel, change, answer later — is what reaches the test servers),
// and the page's console messages and icons reach the display handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "auth_fixture.h"
#include "include/cef_task.h"
#include "gui/support/pump.h"
#include "page_scripting.h"

namespace korvel::testing {
namespace {

// An empty `part` matches nothing, although find would report it at position 0. HooksClient relies
// on this: a rule that no test has set is an empty string and so applies to no URL.
bool Contains(const std::string& text, const std::string& part) {
  return !part.empty() && text.find(part) != std::string::npos;
}

// Serves a fixed script once its Open is answered, later and from another
// thread, with `serve` (true: go on; false: cancel).
class LaterHandler : public CefResourceHandler {
 public:
  LaterHandler(std::string body, bool serve) : body_(std::move(body)), serve_(serve) {}

  std::string asked_url() const {
    std::lock_guard lock(mutex_);
    return asked_url_;
  }

  // Returning true with handle_request false tells the engine that the decision comes later
  // through `callback`. Nothing is read from the handler until the thread below calls Continue.
  bool Open(CefRefPtr<CefRequest> request, bool& handle_request, CefRefPtr<CefCallback> callback) override {
    {
      // The lock covers only the copy of the address, because the test reads it through
      // asked_url() from its own thread.
      std::lock_guard lock(mutex_);
      asked_url_ = request->GetURL().ToString();
    }
    handle_request = false;
    // The thread captures the callback reference and a copy of serve_, not `this`, so it touches
    // nothing of the handler even if that is released during the sleep. Being detached, it is
    // never joined.
    std::thread([callback, serve = serve_] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (serve) {
        callback->Continue();
      } else {
        callback->Cancel();
      }
    }).detach();
    return true;
  }
  void GetResponseHeaders(CefRefPtr<CefResponse> response, int64& response_length, CefString&) override {
    response->SetStatus(200);
    response->SetMimeType("text/javascript");
    // The exact size is known up front, so the engine is told it instead of having to read until
    // the end of the data.
    response_length = static_cast<int64>(body_.size());
  }
  bool ReadResponse(void* data_out, int bytes_to_read, int& bytes_read, CefRefPtr<CefCallback>) override {
    std::lock_guard lock(mutex_);
    // Caps the copy at what is left of the body. A body of 23 bytes read 10 at a time gives 10, 10
    // and 3, and then 0.
    bytes_read = static_cast<int>(std::min(body_.size() - offset_, static_cast<size_t>(bytes_to_read)));
    std::memcpy(data_out, body_.data() + offset_, static_cast<size_t>(bytes_read));
    offset_ += static_cast<size_t>(bytes_read);
    // False with bytes_read at 0 marks the end of the response, which happens on the call after
    // the last byte was handed over.
    return bytes_read > 0;
  }
  void Cancel() override {}

 private:
  const std::string body_;
  const bool serve_;
  mutable std::mutex mutex_;
  std::string asked_url_;
  // How much of body_ has been handed over. It never goes back, so one handler serves one
  // response; a second request needs a new object.
  size_t offset_ = 0;
  IMPLEMENT_REFCOUNTING(LaterHandler);
};

// Each rule is one URL substring with what to do about it, and setting it again replaces the
// former one. The hooks read the rules on the IO thread without a lock, so tests set them before
// Open. Only asked_ is guarded by mutex_. Hook calls go to asked_, while console and icon reports
// go to the events of the base class.
class HooksClient : public RecordingClient, public CefRequestHandler, public CefResourceRequestHandler {
 public:
  enum class Verdict { kContinue, kCancel, kContinueLater, kCancelLater };

  // What OnBeforeResourceLoad does with URLs containing `part`.
  void Decide(const std::string& part, Verdict verdict) {
    decide_for_ = part;
    verdict_ = verdict;
  }
  // OnBeforeResourceLoad adds `name: value` to requests for URLs containing `part`.
  void AddHeaderFor(const std::string& part, const std::string& name, const std::string& value) {
    header_for_ = part;
    header_ = {name, value};
  }
  // GetResourceRequestHandler turns default handling off for URLs containing `part`.
  void DisableDefaultHandlingFor(const std::string& part) { disable_default_for_ = part; }
  // OnBeforeResourceLoad sends requests for URLs containing `part` to `url`.
  void RedirectFor(const std::string& part, const std::string& url) {
    redirect_for_ = part;
    redirect_to_ = url;
  }

  // GetResourceHandler answers `handler` for URLs containing `part`.
  void ServeFor(const std::string& part, CefRefPtr<CefResourceHandler> handler) {
    serve_for_ = part;
    handler_ = handler;
  }
  // Lines such as "hooks <url> navigation=1 @io"; any thread.
  std::vector<std::string> asked() const {
    // Hands out a copy made under the lock, so callers can walk the lines while the IO thread adds
    // more.
    std::lock_guard lock(mutex_);
    return asked_;
  }
  std::vector<std::string> AskedAbout(const std::string& url) const {
    std::vector<std::string> lines;
    for (const std::string& line : asked()) {
      // The URL has to stand between spaces or at the end of the line, so asking about "/page"
      // does not return lines about "/page?title=Asked".
      if (line.find(" " + url + " ") != std::string::npos || line.ends_with(" " + url)) lines.push_back(line);
    }
    return lines;
  }

  // CefClient:
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  // CefDisplayHandler:
  bool OnConsoleMessage(CefRefPtr<CefBrowser>, cef_log_severity_t level, const CefString& message,
                        const CefString& source, int line) override {
    Record("console " + std::to_string(level) + " " + message.ToString() + " @" + source.ToString() + ":" +
           std::to_string(line) + Thread());
    // False leaves the message to the engine's usual console output; recording it does not swallow
    // it.
    return false;
  }
  void OnFaviconURLChange(CefRefPtr<CefBrowser>, const std::vector<CefString>& icon_urls) override {
    std::string line = "icons";
    // The URLs keep the order they are reported in, and PageIconsTest compares the whole line, so
    // that order matters.
    for (const CefString& url : icon_urls) line += " " + url.ToString();
    Record(line + Thread());
  }

  // CefRequestHandler:
  CefRefPtr<CefResourceRequestHandler> GetResourceRequestHandler(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame,
                                                                 CefRefPtr<CefRequest> request, bool is_navigation,
                                                                 bool, const CefString&,
                                                                 bool& disable_default_handling) override {
    // Written on every call: with no rule set, Contains gives false and default handling stays on.
    disable_default_handling = Contains(request->GetURL().ToString(), disable_default_for_);
    // A missing frame is marked " in-frame" just like a sub-frame; only a request known to be of
    // the main frame goes without the mark.
    Ask("hooks " + request->GetURL().ToString() + " navigation=" + (is_navigation ? "1" : "0") +
        (frame && frame->IsMain() ? "" : " in-frame") + Thread());
    // Handing back this same object is what brings the request to OnBeforeResourceLoad and
    // GetResourceHandler below.
    return this;
  }

  // CefResourceRequestHandler:
  cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest> request,
                                          CefRefPtr<CefRequestCallback> callback) override {
    // Taken before any rule changes the request, so all the rules below match the address the page
    // asked for, even after SetURL.
    const std::string url = request->GetURL().ToString();
    Ask("before " + url + Thread());
    // The last argument replaces a header of the same name that the request already has. Header
    // and address are changed before the verdict, since the verdict returns from the hook.
    if (Contains(url, header_for_)) request->SetHeaderByName(header_.first, header_.second, true);
    if (Contains(url, redirect_for_)) request->SetURL(redirect_to_);
    if (!Contains(url, decide_for_)) return RV_CONTINUE;
    switch (verdict_) {
      case Verdict::kContinue:
        return RV_CONTINUE;
      case Verdict::kCancel:
        return RV_CANCEL;
      case Verdict::kContinueLater:
      case Verdict::kCancelLater:
        // From another thread, after the hook returned.
        std::thread([callback, allow = verdict_ == Verdict::kContinueLater] {
          // The pause gives the hook time to return RV_CONTINUE_ASYNC first, so the answer really
          // arrives late.
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          // `allow` was worked out when the thread was made: true for kContinueLater, false for
          // kCancelLater, where Continue(false) cancels the request. The thread reads nothing of
          // the client.
          callback->Continue(allow);
        }).detach();
        return RV_CONTINUE_ASYNC;
    }
    // The cases above all return, so this line only gives the function a value after the switch.
    return RV_CONTINUE;
  }

  CefRefPtr<CefResourceHandler> GetResourceHandler(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                   CefRefPtr<CefRequest> request) override {
    Ask("handler " + request->GetURL().ToString() + Thread());
    // Null means that this client does not serve the request and leaves it to default handling. If
    // DisableDefaultHandlingFor matched the same URL, nothing is left to serve it and it fails.
    return Contains(request->GetURL().ToString(), serve_for_) ? handler_ : nullptr;
  }

  IMPLEMENT_REFCOUNTING(HooksClient);

 private:
  // The leading space lets the result be appended directly to a line, and also ends the URL that
  // AskedAbout looks for in "before" and "handler" lines.
  static std::string Thread() {
    if (CefCurrentlyOn(TID_IO)) return " @io";
    return CefCurrentlyOn(TID_UI) ? " @ui" : " @other";
  }

  // Takes the lock because the hooks append on the IO thread while a test may be reading. Record
  // has no lock, so the hooks must not use it.
  void Ask(std::string line) {
    std::lock_guard lock(mutex_);
    asked_.push_back(std::move(line));
  }

  mutable std::mutex mutex_;
  std::vector<std::string> asked_;
  std::string decide_for_;
  Verdict verdict_ = Verdict::kContinue;
  std::string header_for_;
  std::pair<std::string, std::string> header_;
  std::string redirect_for_;
  std::string redirect_to_;
  std::string disable_default_for_;
  std::string serve_for_;
  CefRefPtr<CefResourceHandler> handler_;
};

// The test servers of the authentication tests serve the pages here too.
class ResourceHooksTest : public AuthTest {
 protected:
  // client_ and hooks_ become the same object, hooks_ keeping the type with the rule setters. The
  // swap has to happen before a test calls Open, or the page would run with a client whose records
  // nobody checks.
  void SetUp() override {
    AuthTest::SetUp();
    client_ = hooks_;
  }

  // Works only while a browser is open: the client holds none before OnAfterCreated or after
  // OnBeforeClose.
  WebKitWebView* View() { return WEBKIT_WEB_VIEW(ViewOf(client_->browser())); }
  std::string Url(const std::string& path) const { return servers().Url("http", path); }

  CefRefPtr<HooksClient> hooks_ = new HooksClient();
};

TEST_F(ResourceHooksTest, EveryRequestPassesTheThreeHooksOnTheIoThread) {
  ASSERT_TRUE(Open(Url("/with-script")));
  ASSERT_TRUE(WaitForViewTitle("With script"));
  // String() turns a missing variable into the text "undefined", so a script that never ran can be
  // compared as well as one that ran once ("1").
  EXPECT_EQ(Evaluate(View(), "String(window.scriptRuns)"), "1");
  // The whole list is compared, so a hook called twice, out of order or on another thread fails
  // the test.
  const std::vector<std::string> page = {"hooks " + Url("/with-script") + " navigation=1 @io",
                                         "before " + Url("/with-script") + " @io",
                                         "handler " + Url("/with-script") + " @io"};
  EXPECT_EQ(hooks_->AskedAbout(Url("/with-script")), page) << ::testing::PrintToString(hooks_->asked());
  const std::vector<std::string> script = {"hooks " + Url("/script.js") + " navigation=0 @io",
                                           "before " + Url("/script.js") + " @io",
                                           "handler " + Url("/script.js") + " @io"};
  EXPECT_EQ(hooks_->AskedAbout(Url("/script.js")), script) << ::testing::PrintToString(hooks_->asked());
}

// script_runs is the expected text of String(window.scriptRuns): "1" when the script ran,
// "undefined" when it was stopped.
struct VerdictCase {
  const char* name;
  HooksClient::Verdict verdict;
  const char* script_runs;
};

class ResourceHooksVerdictTest : public ResourceHooksTest, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(ResourceHooksVerdictTest, DecidesWhetherTheScriptLoads) {
  hooks_->Decide("/script.js", GetParam().verdict);
  ASSERT_TRUE(Open(Url("/with-script")));
  ASSERT_TRUE(WaitForViewTitle("With script"));
  EXPECT_EQ(Evaluate(View(), "String(window.scriptRuns)"), GetParam().script_runs);
  // A cancelled request never asks who serves it.
  const bool served = std::string(GetParam().script_runs) == "1";
  EXPECT_EQ(hooks_->AskedAbout(Url("/script.js")).size(), served ? 3u : 2u)
      << ::testing::PrintToString(hooks_->asked());
}

// The last argument names each case after its `name`, which therefore has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Verdicts, ResourceHooksVerdictTest,
    ::testing::Values(VerdictCase{"Continue", HooksClient::Verdict::kContinue, "1"},
                      VerdictCase{"Cancel", HooksClient::Verdict::kCancel, "undefined"},
                      VerdictCase{"ContinueLater", HooksClient::Verdict::kContinueLater, "1"},
                      VerdictCase{"CancelLater", HooksClient::Verdict::kCancelLater, "undefined"}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return info.param.name; });

TEST_F(ResourceHooksTest, RequestNothingServesFailsWithDefaultHandlingOff) {
  hooks_->DisableDefaultHandlingFor("/script.js");
  ASSERT_TRUE(Open(Url("/with-script")));
  ASSERT_TRUE(WaitForViewTitle("With script"));
  EXPECT_EQ(Evaluate(View(), "String(window.scriptRuns)"), "undefined");
  // Unlike a cancelled request, this one still reaches the third hook. It fails only after
  // GetResourceHandler has answered null, as no ServeFor rule is set.
  EXPECT_EQ(hooks_->AskedAbout(Url("/script.js")).size(), 3u) << ::testing::PrintToString(hooks_->asked());
}

TEST_F(ResourceHooksTest, FrameDocumentIsANavigationOfItsFrame) {
  // Given the port of the working server, the frame on this page asks for an address that answers,
  // where the sub-frame error test passes a refused one.
  ASSERT_TRUE(Open(Url("/iframe-fail?port=" + std::to_string(servers().Port("http")))));
  ASSERT_TRUE(WaitForViewTitle("Frame host"));
  const std::string inner = Url("/page");
  // The title of the outer page says nothing about how far its frame has come, so the test waits
  // until all three hooks were asked about the inner address.
  ASSERT_TRUE(PumpUntil([&] { return hooks_->AskedAbout(inner).size() == 3; }, kPatience))
      << ::testing::PrintToString(hooks_->asked());
  EXPECT_EQ(hooks_->AskedAbout(inner).front(), "hooks " + inner + " navigation=1 in-frame @io");
}

TEST_F(ResourceHooksTest, HeaderAddedByTheHookReachesTheServer) {
  hooks_->AddHeaderFor("/echo-headers", "X-Korvel-Hooked", "yes");
  ASSERT_TRUE(Open(Url("/echo-headers")));
  // Polls the body text because this test waits for no title. The name is awaited first, and the
  // quoted value is then checked in the same echoed text.
  ASSERT_TRUE(PumpUntil([&] { return Contains(Evaluate(View(), "document.body.innerText"), "X-Korvel-Hooked"); },
                        kPatience))
      << Evaluate(View(), "document.body.innerText");
  EXPECT_TRUE(Contains(Evaluate(View(), "document.body.innerText"), "\"yes\""));
}

TEST_F(ResourceHooksTest, AddressChangedByTheHookIsWhatLoads) {
  // Both addresses lead to the same page and differ in the title they ask for, so the title shows
  // which one was loaded. The new address does not contain the matched part, so the rule cannot
  // apply to it again.
  hooks_->RedirectFor("/page?title=Asked", Url("/page?title=Changed"));
  ASSERT_TRUE(Open(Url("/page?title=Asked")));
  EXPECT_TRUE(WaitForViewTitle("Changed")) << ViewTitle();
}

struct ServedCase {
  const char* name;
  bool serve;
  const char* script_runs;
};

class ServedScriptTest : public ResourceHooksTest, public ::testing::WithParamInterface<ServedCase> {};

TEST_P(ServedScriptTest, IsWhatTheResourceHandlerGives) {
  // The value 41 tells this body apart from the server's own script, which leaves 1. A result of
  // "1" would mean that the handler was passed over.
  CefRefPtr<LaterHandler> handler = new LaterHandler("window.scriptRuns = 41;", GetParam().serve);
  hooks_->ServeFor("/script.js", handler);
  ASSERT_TRUE(Open(Url("/with-script")));
  ASSERT_TRUE(WaitForViewTitle("With script"));
  EXPECT_EQ(Evaluate(View(), "String(window.scriptRuns)"), GetParam().script_runs);
  // The handler saw the address the page asked for.
  EXPECT_EQ(handler->asked_url(), Url("/script.js"));
}

INSTANTIATE_TEST_SUITE_P(Handlers, ServedScriptTest,
                         ::testing::Values(ServedCase{"Served", true, "41"},
                                           ServedCase{"Cancelled", false, "undefined"}),
                         [](const ::testing::TestParamInfo<ServedCase>& info) { return info.param.name; });

TEST_F(ResourceHooksTest, ConsoleMessagesReachTheDisplayHandler) {
  ASSERT_TRUE(Open(Url("/with-script")));
  ASSERT_TRUE(WaitForViewTitle("With script"));
  // Ends at the colon before the line number, so the test fixes severity, text and source but not
  // the line. The thread mark comes after that number and is checked separately.
  const std::string expected =
      "console " + std::to_string(LOGSEVERITY_ERROR) + " script runs: 1 @" + Url("/with-script") + ":";
  // The message can arrive after the title has changed, so it is waited for.
  ASSERT_TRUE(PumpUntil([&] { return !client_->WithPrefix(expected).empty(); }, kPatience))
      << ::testing::PrintToString(client_->events());
  EXPECT_TRUE(client_->WithPrefix(expected).front().ends_with(" @ui"));
}

}  // namespace
}  // namespace korvel::testing

namespace korvel::testing {
namespace {

struct IconsCase {
  const char* name;
  const char* path;
  const char* title;
  std::vector<const char*> icons;  // paths on the same server
};

class PageIconsTest : public ResourceHooksTest, public ::testing::WithParamInterface<IconsCase> {};

TEST_P(PageIconsTest, AreReportedOnceTheDocumentLoaded) {
  ASSERT_TRUE(Open(Url(GetParam().path)));
  ASSERT_TRUE(WaitForViewTitle(GetParam().title));
  // Builds the exact line that OnFaviconURLChange records, for example "icons", then the full
  // addresses of /icon.png and /shortcut.ico, then " @ui".
  std::string expected = "icons";
  for (const char* icon : GetParam().icons) expected += " " + Url(icon);
  EXPECT_TRUE(WaitForEvent(expected + " @ui")) << ::testing::PrintToString(client_->events());
  // Counts all icon reports up to this point, so an earlier report with other addresses would fail
  // the test too.
  EXPECT_EQ(client_->WithPrefix("icons").size(), 1u) << ::testing::PrintToString(client_->events());
}

// The second case declares no icon and expects /favicon.ico on the page's own server as the single
// address.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageIconsTest,
    ::testing::Values(IconsCase{"Declared", "/with-icons", "With icons", {"/icon.png", "/shortcut.ico"}},
                      IconsCase{"NoneDeclared", "/page?title=Plain", "Plain", {"/favicon.ico"}}),
    [](const ::testing::TestParamInfo<IconsCase>& info) { return info.param.name; });

}  // namespace
}  // namespace korvel::testing
