// Navigation policy over the WebKit engine, driven as a user drives it: real
// pages from the local servers, real clicks through XTest, and WebKit's own
// view read back for where the page really is.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gtk_widgets.h"
#include "gui/support/pump.h"
#include "gui/support/test_servers.h"
#include "gui/support/x_server.h"
#include "korvel/webkit/backend.h"
#include "navigation_client.h"
#include "win32/debug_output.h"
#include "webkit_fixture.h"

namespace korvel::testing {
namespace {

constexpr guint kMiddleButton = 2;
// Held as int so that std::to_string gives the digits the client writes after "disposition=".
constexpr int kNewForegroundTab = WOD_NEW_FOREGROUND_TAB;
constexpr int kNewBackgroundTab = WOD_NEW_BACKGROUND_TAB;
constexpr int kNewPopup = WOD_NEW_POPUP;
constexpr wchar_t kEngineWindowClass[] = L"KorvelEngineBrowserWindow";
// Used three times and has to agree: as the name of the desktop file, as the default in
// mimeapps.list, and as the id GIO reports back.
constexpr char kSchemeHandlerId[] = "korvel-test-spotify.desktop";

class NavigationTest : public WebKitBrowserTest {
 protected:
  static void SetUpTestSuite() {
    WebKitBrowserTest::SetUpTestSuite();
    // The first call to Shared() does the preparation. Later suites get the stored result, so a
    // failed start is reported by each of them with the same text.
    ASSERT_TRUE(Shared().problem.empty()) << Shared().problem;
  }

  // The servers and the scheme handler, made once for every suite here:
  // starting the servers costs seconds.
  struct SharedState {
    // Declared before servers and so destroyed after them: the directory the servers were started
    // in outlives them.
    TempDir scratch{"webkit-navigation"};
    TestServers servers;
    std::string problem;
  };
  static SharedState& Shared() {
    static SharedState state;
    // A second static makes the preparation run once, after state has been constructed. Failure is
    // passed on through state.problem, where empty means ready, which is why the bool itself goes
    // unused.
    static const bool prepared = [] {
      if (!state.servers.Start((state.scratch.path() / "servers").string(), &state.problem)) return false;
      if (InstallSchemeHandler(state.scratch)) return true;
      state.problem = "the spotify: handler could not be installed";
      return false;
    }();
    (void)prepared;
    return state;
  }

  // Registers a shell script as the desktop's handler for spotify: addresses. The script appends
  // its argument to launched.txt, so opening spotify:track:2 adds the line "spotify:track:2" and a
  // test can read what was really launched.
  static bool InstallSchemeHandler(const TempDir& scratch) {
    const std::filesystem::path script = scratch.Write(
        "open-spotify.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + (scratch / "launched.txt").string() + "'\n");
    // The Exec line names the script directly, so it must be executable.
    if (::chmod(script.c_str(), 0700) != 0) return false;
    const std::filesystem::path applications = Home() / "data" / "applications";
    std::error_code error;
    std::filesystem::create_directories(applications, error);
    std::ofstream(applications / kSchemeHandlerId)
        << "[Desktop Entry]\nType=Application\nName=Korvel test player\nExec=" << script.string()
        << " %u\nMimeType=x-scheme-handler/spotify;\nNoDisplay=true\n";
    // Makes the script the default for the scheme. The temporary stream closes at the end of the
    // statement, so the file is written out before its existence is checked.
    std::ofstream(applications / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/spotify=" << kSchemeHandlerId << "\n";
    return std::filesystem::exists(applications / "mimeapps.list");
  }

  static std::filesystem::path LaunchLog() { return Shared().scratch / "launched.txt"; }

  void SetUp() override {
    // Each test reads only its own launches.
    std::ofstream(LaunchLog(), std::ios::trunc).flush();
    // client_ and navigation_ now name one object: tests read page events such as titles through
    // the first and navigation questions through the second.
    client_ = navigation_.get();
    WebKitBrowserTest::SetUp();
  }

  static std::string Url(const std::string& path) { return Shared().servers.Url("http", path); }

  // Opens `path` of the HTTP server and waits until WebKit shows it.
  CefRefPtr<CefBrowser> OpenPage(const std::string& path, const std::string& title) {
    CefRefPtr<CefBrowser> browser = Open(Url(path));
    if (!browser) return nullptr;
    // Three signs are needed together: the title was reported, loading is over, and WebKit's own
    // address is the requested one. The address is compared exactly, so a path that redirects
    // would time out here; such tests call Open instead. A timeout gives null, which callers must
    // check.
    const bool shown = PumpUntil(
        [&] { return client_->Saw("title " + title) && !browser->IsLoading() && ViewUri(browser) == Url(path); },
        kPatience);
    return shown ? browser : nullptr;
  }

  static std::string ViewUri(CefRefPtr<CefBrowser> browser) {
    GtkWidget* view = ViewOf(browser);
    // No view gives an empty string, which equals no server address, so a wait on this value goes
    // on until the view exists.
    return view != nullptr ? StringProperty(view, "uri") : std::string();
  }

  // A click in the middle of the view, where the test pages put their link
  // or button, with the Control key held when asked.
  void ClickPage(CefRefPtr<CefBrowser> browser, int button, bool control = false) {
    // A failed ASSERT here leaves this helper only; the test itself runs on. The middle is half
    // the allocated size, for example 400, 300 in a view of 800 by 600.
    GtkWidget* view = ViewOf(browser);
    ASSERT_NE(view, nullptr);
    ClickAt(view, gtk_widget_get_allocated_width(view) / 2, gtk_widget_get_allocated_height(view) / 2, button,
            control ? "Control_L" : nullptr);
  }

  ::testing::AssertionResult WaitForQuestion(const std::string& line) {
    // Looks through everything asked since the test began, so a line that came before this call
    // succeeds at once. It cannot tell a second identical question from the first; count the lines
    // for that. On a timeout the failure lists what was asked instead.
    if (PumpUntil([&] { return navigation_->Asked(line); }, kPatience)) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "never asked: " << line << "\nasked:";
    for (const std::string& asked : navigation_->questions()) failure << "\n  " << asked;
    return failure;
  }


  // GoogleTest builds a new fixture for each test, so the questions, popups and answers start out
  // empty.
  CefRefPtr<NavigationClient> navigation_ = new NavigationClient();
};

TEST_F(NavigationTest, LoadAndLinkClickAreAskedAboutBeforeBrowsing) {
  // The target's own ? and = are escaped so that they stay part of the target parameter. The link
  // then leads to /page?title=Clicked, while the address of this page keeps the escapes.
  const std::string links = "/links?target=/page%3Ftitle%3DClicked";
  CefRefPtr<CefBrowser> browser = OpenPage(links, "Links");
  ASSERT_TRUE(browser);
  // The browser's own load is asked about too, with no user gesture.
  EXPECT_EQ(navigation_->QuestionsStartingWith("browse "),
            std::vector<std::string>{"browse " + Url(links) + " gesture=0 redirect=0 @ui"});

  // The same question as for the first load, now with gesture=1 because a real click caused it.
  ClickPage(browser, 1);
  ASSERT_TRUE(WaitForQuestion("browse " + Url("/page?title=Clicked") + " gesture=1 redirect=0 @ui"));
  ASSERT_TRUE(PumpUntil([&] { return client_->Saw("title Clicked"); }, kPatience));
  EXPECT_EQ(ViewUri(browser), Url("/page?title=Clicked"));
}

TEST_F(NavigationTest, ServerRedirectIsAskedAboutAsARedirect) {
  // Open rather than OpenPage, because the view ends on /page and never settles on the address
  // that was asked for.
  CefRefPtr<CefBrowser> browser = Open(Url("/redirect?to=/page"));
  ASSERT_TRUE(browser);
  ASSERT_TRUE(PumpUntil([&] { return client_->Saw("title Test page") && ViewUri(browser) == Url("/page"); },
                        kPatience));
  // One load gives two questions in order: the first address with redirect=0, then the address the
  // server sent it to with redirect=1.
  EXPECT_EQ(navigation_->QuestionsStartingWith("browse "),
            (std::vector<std::string>{"browse " + Url("/redirect?to=/page") + " gesture=0 redirect=0 @ui",
                                      "browse " + Url("/page") + " gesture=0 redirect=1 @ui"}));
}

TEST_F(NavigationTest, RedirectLoopFailsAsTooManyRedirects) {
  const std::string loop = Url("/redirect-loop");
  CefRefPtr<CefBrowser> browser = Open(loop);
  ASSERT_TRUE(browser);
  ASSERT_TRUE(PumpUntil([&] { return !client_->WithPrefix("error").empty(); }, kPatience))
      << ::testing::PrintToString(client_->events());
  // -310 is Chromium's ERR_TOO_MANY_REDIRECTS. The single error line names the address first
  // requested.
  EXPECT_EQ(client_->WithPrefix("error"), std::vector<std::string>{"error -310 " + loop});
  EXPECT_TRUE(client_->WithPrefix("end 200").empty());
}

TEST_F(NavigationTest, RedirectCancelledByTheHandlerDoesNotLoad) {
  // The first address contains "title%3DForbidden", which this text does not match, so the load
  // starts. The redirected address has a plain "title=Forbidden" and is the one refused.
  navigation_->CancelBrowseContaining("title=Forbidden");
  CefRefPtr<CefBrowser> browser = OpenPage("/page?title=Start", "Start");
  ASSERT_TRUE(browser);
  browser->GetMainFrame()->LoadURL(Url("/redirect?to=/page%3Ftitle%3DForbidden"));
  ASSERT_TRUE(WaitForQuestion("browse " + Url("/page?title=Forbidden") + " gesture=0 redirect=1 @ui"));
  // Wait for the load to be over first; checked earlier, a missing title would prove nothing.
  ASSERT_TRUE(PumpUntil([&] { return !browser->IsLoading(); }, kPatience));
  EXPECT_FALSE(client_->Saw("title Forbidden"));
  EXPECT_NE(ViewUri(browser), Url("/page?title=Forbidden"));
}

struct CancelCase {
  const char* name;
  // Also decides the gesture flag expected in the question: 1 for a click, 0 for LoadURL.
  bool by_click;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.name; }

class CancelledNavigationTest : public NavigationTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelledNavigationTest, LeavesThePageWhereItWas) {
  // The links page carries "title%3DBlocked" in its own address, so this filter lets it open and
  // stops the target alone.
  navigation_->CancelBrowseContaining("title=Blocked");
  const std::string links = "/links?target=/page%3Ftitle%3DBlocked";
  CefRefPtr<CefBrowser> browser = OpenPage(links, "Links");
  ASSERT_TRUE(browser);
  if (GetParam().by_click) {
    ClickPage(browser, 1);
  } else {
    browser->GetMainFrame()->LoadURL(Url("/page?title=Blocked"));
  }
  ASSERT_TRUE(WaitForQuestion("browse " + Url("/page?title=Blocked") + " gesture=" +
                              (GetParam().by_click ? "1" : "0") + " redirect=0 @ui"));
  // The navigation was refused inside the question: nothing is loading.
  EXPECT_EQ(ViewUri(browser), Url(links));
  // Starts as TRUE so that the check passes only if WebKit really wrote FALSE.
  gboolean loading = TRUE;
  g_object_get(ViewOf(browser), "is-loading", &loading, nullptr);
  EXPECT_FALSE(loading);
  // The frame's address as CEF gives it must agree with WebKit's: neither may move to the refused
  // page.
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), Url(links));
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelledNavigationTest,
                         ::testing::Values(CancelCase{"LinkClick", true}, CancelCase{"LoadURL", false}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

struct NewTabCase {
  const char* name;
  int button;
  bool control;
};

void PrintTo(const NewTabCase& c, std::ostream* out) { *out << c.name; }

class OpenInNewTabTest : public NavigationTest, public ::testing::WithParamInterface<NewTabCase> {};

// Middle click and Ctrl+click must both ask OnOpenURLFromTab with the background tab disposition.
// Once that is cancelled, no popup question may follow.
TEST_P(OpenInNewTabTest, CancelledOpensNothing) {
  navigation_->SetCancelOpenUrl(true);
  const std::string links = "/links?target=/page%3Ftitle%3DElsewhere";
  CefRefPtr<CefBrowser> browser = OpenPage(links, "Links");
  ASSERT_TRUE(browser);
  ClickPage(browser, GetParam().button, GetParam().control);
  const std::string expected = "open-url " + Url("/page?title=Elsewhere") +
                               " disposition=" + std::to_string(kNewBackgroundTab) + " gesture=1 @ui";
  ASSERT_TRUE(WaitForQuestion(expected));
  EXPECT_EQ(navigation_->QuestionsStartingWith("open-url "), std::vector<std::string>{expected});
  EXPECT_TRUE(navigation_->QuestionsStartingWith("popup ").empty());
  // The one browse question is the opening of the links page itself; the cancelled click adds
  // none.
  EXPECT_EQ(navigation_->QuestionsStartingWith("browse ").size(), 1u);
  EXPECT_EQ(korvel::webkit::LiveWebViews(), 1);
  EXPECT_EQ(ViewUri(browser), Url(links));
}

INSTANTIATE_TEST_SUITE_P(Clicks, OpenInNewTabTest,
                         ::testing::Values(NewTabCase{"MiddleClick", kMiddleButton, false},
                                           NewTabCase{"CtrlClick", 1, true}),
                         [](const ::testing::TestParamInfo<NewTabCase>& info) { return std::string(info.param.name); });

// Uncancelled, the same click goes through two questions, first open-url and then popup, before a
// browser is made.
TEST_F(NavigationTest, MiddleClickNotCancelledOpensTheLinkInABackgroundTabPopup) {
  const std::string links = "/links?target=/page%3Ftitle%3DElsewhere";
  const std::string target = Url("/page?title=Elsewhere");
  CefRefPtr<CefBrowser> browser = OpenPage(links, "Links");
  ASSERT_TRUE(browser);
  ClickPage(browser, kMiddleButton);
  ASSERT_TRUE(WaitForQuestion("popup " + target + " disposition=" + std::to_string(kNewBackgroundTab) +
                              " gesture=1 name= @ui"));
  // Being asked about a popup does not mean it exists yet. It joins popups() in OnAfterCreated, so
  // wait for that.
  ASSERT_TRUE(PumpUntil([&] { return !navigation_->popups().empty(); }, kPatience));
  CefRefPtr<CefBrowser> popup = navigation_->popups().front();
  EXPECT_TRUE(PumpUntil([&] { return ViewUri(popup) == target && !popup->IsLoading(); }, kPatience))
      << ViewUri(popup);
  EXPECT_EQ(navigation_->QuestionsStartingWith("open-url ").size(), 1u);
  // The link opened in the popup only; the opener did not navigate.
  EXPECT_EQ(navigation_->QuestionsStartingWith("browse ").size(), 1u);
  // The popup's lines start with "popup-browse ", so the count of "browse " lines above leaves
  // them out.
  EXPECT_EQ(navigation_->QuestionsStartingWith("popup-browse " + target).size(), 1u);
  EXPECT_EQ(korvel::webkit::LiveWebViews(), 2);
  EXPECT_EQ(ViewUri(browser), Url(links));
}

struct PopupCase {
  const char* name;
  std::string page;   // what opens the popup when its middle is clicked
  std::string title;  // of that page
  // The WOD_ value OnBeforePopup is expected to be given for this way of opening.
  int disposition;
  std::string frame_name;
};

void PrintTo(const PopupCase& c, std::ostream* out) { *out << c.name; }

class PopupTest : public NavigationTest, public ::testing::WithParamInterface<PopupCase> {
 protected:
  std::string Target() const { return Url("/page?title=Opened"); }
};

TEST_P(PopupTest, RefusedMakesNoWindowAndNoView) {
  navigation_->SetRefusePopups(true);
  CefRefPtr<CefBrowser> browser = OpenPage(GetParam().page, GetParam().title);
  ASSERT_TRUE(browser);
  ClickPage(browser, 1);
  const std::string expected = "popup " + Target() + " disposition=" + std::to_string(GetParam().disposition) +
                               " gesture=1 name=" + GetParam().frame_name + " @ui";
  ASSERT_TRUE(WaitForQuestion(expected));
  // The list must equal this one line, so a repeated popup question fails the test as well.
  EXPECT_EQ(navigation_->QuestionsStartingWith("popup "), std::vector<std::string>{expected});
  EXPECT_EQ(korvel::webkit::LiveWebViews(), 1);
  // A null title matches any title, so this finds no window of the engine's class whatever it is
  // called.
  EXPECT_EQ(::FindWindowW(kEngineWindowClass, nullptr), nullptr);
  EXPECT_TRUE(navigation_->popups().empty());
  EXPECT_EQ(ViewUri(browser), Url(GetParam().page));
}

// Allowed is the client's default answer, so nothing is set here. The popup must be a separate
// browser with its own view and window, while the opener stays on its page.
TEST_P(PopupTest, AllowedIsOnePopupBrowserLoadingTheTarget) {
  CefRefPtr<CefBrowser> browser = OpenPage(GetParam().page, GetParam().title);
  ASSERT_TRUE(browser);
  ClickPage(browser, 1);
  ASSERT_TRUE(PumpUntil([&] { return !navigation_->popups().empty(); }, kPatience));
  CefRefPtr<CefBrowser> popup = navigation_->popups().front();
  EXPECT_TRUE(popup->IsPopup());
  EXPECT_FALSE(browser->IsPopup());
  EXPECT_TRUE(PumpUntil([&] { return ViewUri(popup) == Target() && !popup->IsLoading(); }, kPatience))
      << ViewUri(popup);
  EXPECT_EQ(popup->GetMainFrame()->GetURL().ToString(), Target());
  EXPECT_NE(::FindWindowW(kEngineWindowClass, nullptr), nullptr);
  // The popup's own navigation is asked about on the popup.
  EXPECT_EQ(navigation_->QuestionsStartingWith("popup-browse " + Target()).size(), 1u);
  // The space after "popup" matters: without it the popup's own "popup-browse" line would be
  // counted too.
  EXPECT_EQ(navigation_->QuestionsStartingWith("popup ").size(), 1u);
  EXPECT_EQ(navigation_->popups().size(), 1u);
  EXPECT_EQ(korvel::webkit::LiveWebViews(), 2);
  EXPECT_EQ(ViewUri(browser), Url(GetParam().page));
}

// Both pages open the same target and differ in the disposition: window.open asks for a new popup,
// a blank link for a foreground tab. Neither gives the frame a name.
INSTANTIATE_TEST_SUITE_P(
    Openers, PopupTest,
    ::testing::Values(
        PopupCase{"WindowOpen", "/popup/window-open?target=/page%3Ftitle%3DOpened", "Window open", kNewPopup, ""},
        PopupCase{"BlankLink", "/popup/blank-link?target=/page%3Ftitle%3DOpened", "Blank link", kNewForegroundTab,
                  ""}),
    [](const ::testing::TestParamInfo<PopupCase>& info) { return std::string(info.param.name); });

// A page calling window.open two hundred times from one click opens one
// window: the handler hears of the first call only, and the next user action
// (a click, or Return on the button the click focused) lets one more through.
// The handler refuses every popup, so no window covers the page.
TEST_F(NavigationTest, EachUserActionLetsThePageOpenOneWindow) {
  navigation_->SetRefusePopups(true);
  const std::string target = Url("/page?title=Opened");
  const std::string page = "/popup/window-open?count=200&target=/page%3Ftitle%3DOpened";
  CefRefPtr<CefBrowser> browser = OpenPage(page, "Window open");
  ASSERT_TRUE(browser);
  const std::string asked = "popup " + target + " disposition=" + std::to_string(kNewPopup) + " gesture=1 name= @ui";
  // The click and the key produce the same line, so the second question can be noticed only by
  // counting.
  auto popups_asked = [&] { return navigation_->QuestionsStartingWith("popup ").size(); };

  ClickPage(browser, 1);
  ASSERT_TRUE(WaitForQuestion(asked));
  // The page runs its calls of one action in a row, so every call of the
  // click has been made once the key's first call is asked about.
  XServer x_server;
  x_server.Key("Return", true);
  x_server.Key("Return", false);
  x_server.Sync();
  // Waiting for at least two, then comparing the whole list, lets a third question show up as a
  // failure.
  ASSERT_TRUE(PumpUntil([&] { return popups_asked() >= 2; }, kPatience)) << popups_asked();
  EXPECT_EQ(navigation_->QuestionsStartingWith("popup "), (std::vector<std::string>{asked, asked}));
  EXPECT_EQ(korvel::webkit::LiveWebViews(), 1);
  EXPECT_EQ(ViewUri(browser), Url(page));
}

TEST_F(NavigationTest, DesktopHandlesUnknownSchemesOnlyWhenTheHandlerAllows) {
  // Checks the test's own setup first; otherwise a missing registration would look like a launch
  // the engine failed to make. GIO returns a reference the caller owns, hence the unref.
  GAppInfo* handler = g_app_info_get_default_for_uri_scheme("spotify");
  ASSERT_NE(handler, nullptr) << "GIO does not see the test's XDG_DATA_HOME";
  EXPECT_STREQ(g_app_info_get_id(handler), kSchemeHandlerId);
  g_object_unref(handler);

  // Matches spotify:track:2 and not spotify:track:1, so one test covers both answers.
  navigation_->AllowOsExecutionFor("track:2");
  const std::string page = "/scheme?uri=spotify:track:1";
  CefRefPtr<CefBrowser> browser = OpenPage(page, "Scheme link");
  ASSERT_TRUE(browser);
  ClickPage(browser, 1);
  ASSERT_TRUE(WaitForQuestion("protocol spotify:track:1 @io"));
  browser->GetMainFrame()->LoadURL("spotify:track:2");
  ASSERT_TRUE(WaitForQuestion("protocol spotify:track:2 @io"));
  // Only the allowed address reaches the desktop's handler.
  EXPECT_TRUE(PumpUntil([] { return !ReadFile(LaunchLog()).empty(); }, kPatience));
  // The refused address was asked about first, yet the log holds just the allowed one.
  EXPECT_EQ(ReadFile(LaunchLog()), "spotify:track:2\n");
  // Compares the full sequence: each address is asked about as a navigation on the UI thread
  // before it is asked about as a protocol on the IO thread.
  EXPECT_EQ(navigation_->questions(),
            (std::vector<std::string>{"browse " + Url(page) + " gesture=0 redirect=0 @ui",
                                      "browse spotify:track:1 gesture=1 redirect=0 @ui", "protocol spotify:track:1 @io",
                                      "browse spotify:track:2 gesture=0 redirect=0 @ui",
                                      "protocol spotify:track:2 @io"}));
  EXPECT_EQ(ViewUri(browser), Url(page));
  // -302 is Chromium's ERR_UNKNOWN_URL_SCHEME. An address the handler refused must not be recorded
  // as that load error.
  EXPECT_FALSE(client_->Saw("error -302 spotify:track:1"));
}

TEST_F(NavigationTest, SchemeWithoutADesktopHandlerIsOneDebugLine) {
  // The launch has to be allowed, so that it is tried and finds no application.
  navigation_->AllowOsExecutionFor("korvel-unhandled:");
  CefRefPtr<CefBrowser> browser = OpenPage("/page?title=Start", "Start");
  ASSERT_TRUE(browser);
  // Drops earlier output, so the line counted below comes from this load.
  win32::DebugOutput::Clear();
  browser->GetMainFrame()->LoadURL("korvel-unhandled:anything");
  ASSERT_TRUE(WaitForQuestion("protocol korvel-unhandled:anything @io"));
  auto complaints = [] {
    std::vector<std::wstring> found;
    for (const std::wstring& line : win32::DebugOutput::Lines()) {
      if (line.find(L"korvel-unhandled:anything") != std::wstring::npos) found.push_back(line);
    }
    return found;
  };
  ASSERT_TRUE(PumpUntil([&] { return !complaints().empty(); }, kPatience));
  EXPECT_EQ(complaints().size(), 1u);
  // rfind from position 0 tests for a prefix, which leaves the end of the line free to say more.
  EXPECT_EQ(complaints().front().rfind(L"korvel: no application opened korvel-unhandled:anything", 0), 0u);
  EXPECT_EQ(ViewUri(browser), Url("/page?title=Start"));
}


// A page going for the desktop's handler by script: the handler is given an
// address only for a click of the user's, once per click, whatever the page
// does with it; the embedder's own load of such an address still goes.
struct HandlerCase {
  const char* name;
  const char* how;  // frame or location
  const char* on;   // load or click
  // 0 means the page acts by itself while loading.
  int clicks;
  // How often the page's address must reach the desktop, and equally how often OnProtocolExecution
  // must be asked about it.
  int launches;
};

void PrintTo(const HandlerCase& c, std::ostream* out) { *out << c.name; }

class DesktopHandlerTest : public NavigationTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(DesktopHandlerTest, GetsOneAddressPerClick) {
  constexpr int kTries = 5;
  navigation_->AllowOsExecutionFor("spotify:");
  const HandlerCase& c = GetParam();
  // The page is told to try five times, 50 ms apart, on load or on each click.
  const std::string page = std::string("/by-script?target=spotify:track:hostile&how=") + c.how + "&on=" + c.on +
                           "&count=" + std::to_string(kTries) + "&every_ms=50";
  CefRefPtr<CefBrowser> browser = OpenPage(page, "By script");
  ASSERT_TRUE(browser);
  auto asked = [&] { return navigation_->QuestionsStartingWith("browse spotify:track:hostile").size(); };
  for (int click = 1; click <= c.clicks; ++click) {
    // Waiting for five more questions than before keeps the tries of one click from running into
    // the next click.
    const size_t before = asked();
    ClickPage(browser, 1);
    ASSERT_TRUE(PumpUntil([&] { return asked() >= before + kTries; }, kPatience)) << asked();
  }
  // With no clicks, max turns the count into 1, so the five tries made on load are still awaited.
  // Two clicks need ten.
  ASSERT_TRUE(PumpUntil([&] { return asked() >= static_cast<size_t>(kTries * std::max(c.clicks, 1)); }, kPatience))
      << ::testing::PrintToString(navigation_->questions());
  // The embedder's own load comes last; once it is launched, the page's
  // would have been too.
  browser->GetMainFrame()->LoadURL("spotify:track:embedder");
  ASSERT_TRUE(PumpUntil([] { return ReadFile(LaunchLog()).find("spotify:track:embedder\n") != std::string::npos; },
                        kPatience));
  std::string expected;
  for (int n = 0; n < c.launches; ++n) expected += "spotify:track:hostile\n";
  std::string launched = ReadFile(LaunchLog());
  // The wait above has already found this line, so find cannot return npos here. Removing it
  // leaves the page's own launches to compare, wherever the line stood in the log.
  launched.erase(launched.find("spotify:track:embedder\n"), std::string("spotify:track:embedder\n").size());
  EXPECT_EQ(launched, expected);
  // Tries without a click behind them do not even reach the protocol question, though each was
  // asked about as a navigation.
  EXPECT_EQ(navigation_->QuestionsStartingWith("protocol spotify:track:hostile").size(),
            static_cast<size_t>(c.launches));
  EXPECT_EQ(ViewUri(browser), Url(page));
}

// In the last case two clicks of five tries give ten browse questions but two launches; the two
// load cases give five questions and no launch.
INSTANTIATE_TEST_SUITE_P(Pages, DesktopHandlerTest,
                         ::testing::Values(HandlerCase{"HiddenFramesOnLoad", "frame", "load", 0, 0},
                                           HandlerCase{"LocationChangesOnLoad", "location", "load", 0, 0},
                                           HandlerCase{"HiddenFramesOnEachOfTwoClicks", "frame", "click", 2, 2}),
                         [](const ::testing::TestParamInfo<HandlerCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvel::testing
