// The WebKit engine in the GTK display's windows, loading pages from a local
// server: what the client hears, in order, checked against what WebKit's
// view itself says (its URI, its title, its size, whether it still exists).
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend.h"
#include "gui/support/desktop.h"
#include "gui/support/pump.h"
#include "include/cef_app.h"
#include "include/cef_browser.h"
#include "korvel/webkit/backend.h"
#include "page_server.h"
#include "recording_client.h"
#include "support/temp_dir.h"
#include "win32/native_handles.h"

namespace {

using korvel::testing::PageServer;
using korvel::testing::PumpUntil;
using korvel::testing::RecordingClient;
using korvel::testing::TempDir;

// WebKit starts its web and network processes with the first load; on a
// busy machine that takes seconds. A limit, not an expectation.
constexpr std::chrono::seconds kPatience{30};

constexpr wchar_t kHostClass[] = L"KorvelWebKitTestHost";

bool RegisterHostClass() {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (::GetClassInfoExW(::GetModuleHandleW(nullptr), kHostClass, &existing)) return true;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &::DefWindowProcW;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.lpszClassName = kHostClass;
  return ::RegisterClassExW(&window_class) != 0;
}

// The WebKit view inside the browser's window, as GTK holds it.
GtkWidget* ViewOf(CefRefPtr<CefBrowser> browser) {
  if (!browser) return nullptr;
  auto* area = static_cast<GtkWidget*>(win32::NativeWindowHandle(browser->GetHost()->GetWindowHandle()));
  if (area == nullptr || !GTK_IS_CONTAINER(area)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(area));
  GtkWidget* view = nullptr;
  for (GList* item = children; item != nullptr; item = item->next) {
    if (std::string(G_OBJECT_TYPE_NAME(item->data)) == "WebKitWebView") view = GTK_WIDGET(item->data);
  }
  g_list_free(children);
  return view;
}

std::string StringProperty(GtkWidget* view, const char* name) {
  gchar* value = nullptr;
  g_object_get(view, name, &value, nullptr);
  std::string text = value != nullptr ? value : "";
  g_free(value);
  return text;
}

// WebKit and Mesa write caches under the home folders: the whole program
// gets temporary ones, which outlive every test.
const TempDir& Home() {
  static const TempDir home("webkit-home");
  return home;
}

// Prepares the process once, however many suites share the fixture: the
// display is opened a single time. Answers why it could not, or nothing.
std::string PrepareDesktop() {
  ::setenv("HOME", Home().path().c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (Home() / "cache").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (Home() / "data").c_str(), 1);
  // The accessibility bus would outlive the test holding its pipes.
  ::setenv("NO_AT_BRIDGE", "1", 1);
  ::setenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent", 1);
  std::string why;
  if (!korvel::testing::UseGtkDisplay(&why)) return why.empty() ? "no GTK display" : why;
  if (!RegisterHostClass()) return "the host window class could not be registered";
  return {};
}

class WebKitBrowserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static const std::string problem = PrepareDesktop();
    ASSERT_TRUE(problem.empty()) << problem;
  }

  void SetUp() override {
    ASSERT_TRUE(server_.ok()) << server_.error();
    ASSERT_TRUE(cache_.ok());
    ASSERT_TRUE(engine::SetBackend(korvel::webkit::MakeWebKitBackend()));
    CefSettings settings;
    settings.no_sandbox = true;
    CefString(&settings.cache_path) = TempDir::WindowsPath(cache_.path());
    CefString(&settings.accept_language_list) = L"en-US,en;q=0.9";
    ASSERT_TRUE(CefInitialize(CefMainArgs(), settings, nullptr, nullptr));
    top_ = ::CreateWindowExW(0, kHostClass, L"Korvel WebKit test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 800,
                             600, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(top_, nullptr);
    area_ = ::CreateWindowExW(0, kHostClass, L"", WS_CHILD | WS_VISIBLE, 0, 40, 800, 560, top_, nullptr,
                              ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(area_, nullptr);
  }

  void TearDown() override {
    if (::IsWindow(top_)) ::DestroyWindow(top_);
    PumpUntil([this] { return !client_->browser(); }, kPatience);
    CefShutdown();
    // Whatever the test left open, the engine's shutdown lets go of its view.
    EXPECT_TRUE(PumpUntil([] { return korvel::webkit::LiveWebViews() == 0; }, kPatience))
        << korvel::webkit::LiveWebViews() << " web views outlived the engine";
    engine::SetBackend(nullptr);
  }

  // Creates the browser filling the area and waits for OnAfterCreated.
  CefRefPtr<CefBrowser> Open(const std::string& url) {
    CefWindowInfo info;
    info.SetAsChild(area_, RECT{0, 0, 800, 560});
    if (!CefBrowserHost::CreateBrowser(info, client_.get(), url, CefBrowserSettings(), nullptr, nullptr)) {
      return nullptr;
    }
    PumpUntil([this] { return client_->browser() != nullptr; }, kPatience);
    return client_->browser();
  }

  bool WaitForEvent(const std::string& event) {
    return PumpUntil([&] { return client_->Saw(event); }, kPatience);
  }

  // Waits until the page at `path` finished loading and its title arrived.
  bool WaitForPage(const std::string& path, const std::string& title) {
    return PumpUntil([&] { return client_->Saw("end 200") && client_->Saw("title " + title); }, kPatience) &&
           PumpUntil([&] { return !client_->browser()->IsLoading(); }, kPatience) &&
           client_->browser()->GetMainFrame()->GetURL().ToString() == server_.Url(path);
  }

  PageServer server_;
  TempDir cache_{"webkit-cache"};
  CefRefPtr<RecordingClient> client_ = new RecordingClient();
  HWND top_ = nullptr;
  HWND area_ = nullptr;
};

TEST_F(WebKitBrowserTest, FirstPageIsAnnouncedLoadedAndShownInOrder) {
  const std::string url = server_.Url(PageServer::kPageOne);
  CefRefPtr<CefBrowser> browser = Open(url);
  ASSERT_TRUE(browser);
  EXPECT_FALSE(browser->IsPopup());
  EXPECT_GT(browser->GetIdentifier(), 0);
  EXPECT_TRUE(browser->IsSame(browser->GetHost()->GetBrowser()));
  EXPECT_TRUE(browser->GetMainFrame()->IsMain());
  EXPECT_EQ(::GetParent(browser->GetHost()->GetWindowHandle()), area_);
  ASSERT_TRUE(WaitForPage(PageServer::kPageOne, PageServer::kTitleOne));

  ASSERT_EQ(client_->Find("created"), 0);
  const int loading = client_->Find("loading 100");
  const int start = client_->Find("start");
  const int address = client_->Find("address " + url);
  const int end = client_->Find("end 200");
  const int title = client_->Find(std::string("title ") + PageServer::kTitleOne);
  ASSERT_GT(loading, 0);
  EXPECT_LT(loading, start);
  EXPECT_LT(start, address);
  EXPECT_LT(address, end);
  EXPECT_LT(start, title);
  EXPECT_TRUE(PumpUntil([&] { return client_->Saw("loading 000"); }, kPatience));
  EXPECT_TRUE(client_->WithPrefix("error").empty());
  EXPECT_EQ(client_->transitions().front() & TT_SOURCE_MASK, TT_EXPLICIT);
  EXPECT_EQ(server_.Requests().front(), PageServer::kPageOne);

  // What WebKit itself shows.
  GtkWidget* view = ViewOf(browser);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(StringProperty(view, "uri"), url);
  EXPECT_EQ(StringProperty(view, "title"), PageServer::kTitleOne);
  // The profile lives in the cache folder the settings named, not in the
  // user's home folders.
  EXPECT_TRUE(std::filesystem::exists(cache_ / "cache/WebKitCache"));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Home().path())) {
    EXPECT_NE(entry.path().filename(), "WebKitCache") << entry.path();
  }
}

TEST_F(WebKitBrowserTest, ViewFillsTheBrowserWindowAndFollowsItsSize) {
  CefRefPtr<CefBrowser> browser = Open(server_.Url(PageServer::kPageOne));
  ASSERT_TRUE(browser);
  GtkWidget* view = ViewOf(browser);
  ASSERT_NE(view, nullptr);
  auto allocated = [view](int width, int height) {
    GtkAllocation allocation;
    gtk_widget_get_allocation(view, &allocation);
    return allocation.width == width && allocation.height == height;
  };
  EXPECT_TRUE(PumpUntil([&] { return allocated(800, 560); }, kPatience));
  // Smaller, then larger again: the view follows both ways.
  for (const SIZE size : {SIZE{640, 300}, SIZE{760, 520}}) {
    ASSERT_TRUE(::MoveWindow(browser->GetHost()->GetWindowHandle(), 0, 0, size.cx, size.cy, TRUE));
    EXPECT_TRUE(PumpUntil([&] { return allocated(size.cx, size.cy); }, kPatience)) << size.cx << "x" << size.cy;
  }
}

struct FailedLoadCase {
  const char* name;
  bool refused;             // the refusing port, else a path of the server
  const char* path;
  const char* expected;     // the event the load ends with
  const char* not_expected;
};

class WebKitLoadOutcomeTest : public WebKitBrowserTest, public ::testing::WithParamInterface<FailedLoadCase> {};

TEST_P(WebKitLoadOutcomeTest, EndsWithTheStatusOrTheMappedError) {
  const FailedLoadCase& load = GetParam();
  const std::string url = load.refused ? server_.RefusedUrl() : server_.Url(load.path);
  const std::string expected = std::string(load.expected) + (load.refused ? " " + url : "");
  CefRefPtr<CefBrowser> browser = Open(url);
  ASSERT_TRUE(browser);
  ASSERT_TRUE(WaitForEvent(expected)) << ::testing::PrintToString(client_->events());
  ASSERT_TRUE(PumpUntil([&] { return client_->Saw("loading 000"); }, kPatience));
  EXPECT_FALSE(client_->Saw(load.not_expected));
  // The address bar shows what was asked for, whatever became of it.
  EXPECT_TRUE(client_->Saw("address " + url));
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), url);
  if (load.refused) {
    EXPECT_TRUE(client_->WithPrefix("end").empty());
  } else {
    EXPECT_TRUE(client_->WithPrefix("error").empty());
    EXPECT_EQ(StringProperty(ViewOf(browser), "uri"), url);
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, WebKitLoadOutcomeTest,
                         ::testing::Values(FailedLoadCase{"NotFound", false, "/missing", "end 404", "end 200"},
                                           FailedLoadCase{"Refused", true, "", "error -102", "end 200"}),
                         [](const ::testing::TestParamInfo<FailedLoadCase>& info) { return info.param.name; });

TEST_F(WebKitBrowserTest, SecondPageThenBackReturnsToTheFirst) {
  const std::string first = server_.Url(PageServer::kPageOne);
  const std::string second = server_.Url(PageServer::kPageTwo);
  CefRefPtr<CefBrowser> browser = Open(first);
  ASSERT_TRUE(browser);
  ASSERT_TRUE(WaitForPage(PageServer::kPageOne, PageServer::kTitleOne));
  EXPECT_FALSE(browser->CanGoBack());

  client_->Clear();
  browser->GetMainFrame()->LoadURL(second);
  ASSERT_TRUE(WaitForPage(PageServer::kPageTwo, PageServer::kTitleTwo));
  EXPECT_TRUE(client_->Saw("address " + second));
  EXPECT_TRUE(PumpUntil([&] { return browser->CanGoBack(); }, kPatience));
  EXPECT_FALSE(browser->CanGoForward());
  EXPECT_EQ(StringProperty(ViewOf(browser), "uri"), second);

  client_->Clear();
  browser->GoBack();
  ASSERT_TRUE(WaitForPage(PageServer::kPageOne, PageServer::kTitleOne)) << ::testing::PrintToString(client_->events());
  EXPECT_TRUE(client_->Saw("address " + first));
  EXPECT_TRUE(PumpUntil([&] { return browser->CanGoForward() && !browser->CanGoBack(); }, kPatience));
  EXPECT_NE(client_->transitions().back() & TT_FORWARD_BACK_FLAG, 0);
  GtkWidget* view = ViewOf(browser);
  EXPECT_EQ(StringProperty(view, "uri"), first);
  EXPECT_EQ(StringProperty(view, "title"), PageServer::kTitleOne);
}

TEST_F(WebKitBrowserTest, ScriptRunsInThePageAndZoomReachesTheView) {
  CefRefPtr<CefBrowser> browser = Open(server_.Url(PageServer::kPageOne));
  ASSERT_TRUE(browser);
  ASSERT_TRUE(WaitForPage(PageServer::kPageOne, PageServer::kTitleOne));
  // The page computes the title from its own state, so only a script that
  // really ran in this document can produce it.
  browser->GetMainFrame()->ExecuteJavaScript("document.title = 'Script at ' + location.pathname", "", 0);
  ASSERT_TRUE(WaitForEvent("title Script at /one")) << ::testing::PrintToString(client_->events());
  EXPECT_EQ(StringProperty(ViewOf(browser), "title"), "Script at /one");

  browser->GetHost()->SetZoomLevel(2.0);
  EXPECT_DOUBLE_EQ(browser->GetHost()->GetZoomLevel(), 2.0);
  double factor = 0;
  EXPECT_TRUE(PumpUntil(
      [&] {
        g_object_get(ViewOf(browser), "zoom-level", &factor, nullptr);
        return std::abs(factor - 1.44) < 1e-9;
      },
      kPatience))
      << factor;
}

enum class CloseWay { kCloseBrowser, kParentDestroyed, kEmbedderDestroysWindow };

struct CloseCase {
  const char* name;
  CloseWay way;
};

class WebKitCloseTest : public WebKitBrowserTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(WebKitCloseTest, EndsWithBeforeCloseAndTheViewGone) {
  const CloseWay way = GetParam().way;
  client_->SetEmbedderClosesWindow(way == CloseWay::kEmbedderDestroysWindow);
  CefRefPtr<CefBrowser> browser = Open(server_.Url(PageServer::kPageOne));
  ASSERT_TRUE(browser);
  ASSERT_TRUE(WaitForPage(PageServer::kPageOne, PageServer::kTitleOne));
  ASSERT_EQ(korvel::webkit::LiveWebViews(), 1);
  HWND window = browser->GetHost()->GetWindowHandle();
  client_->Clear();

  if (way == CloseWay::kParentDestroyed) {
    ::DestroyWindow(area_);
  } else {
    browser->GetHost()->CloseBrowser(false);
    ASSERT_TRUE(WaitForEvent("do close"));
    if (way == CloseWay::kEmbedderDestroysWindow) {
      // The engine waits for the embedder's window to go.
      korvel::testing::PumpFor(std::chrono::milliseconds(200));
      EXPECT_FALSE(client_->Saw("before close"));
      EXPECT_TRUE(::IsWindow(window));
      ::DestroyWindow(window);
    }
  }
  ASSERT_TRUE(WaitForEvent("before close")) << ::testing::PrintToString(client_->events());
  EXPECT_LT(client_->Find("do close"), client_->Find("before close"));
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_FALSE(client_->browser());
  EXPECT_TRUE(browser->GetHost()->TryCloseBrowser());
  EXPECT_FALSE(browser->GetMainFrame()->IsValid());
  EXPECT_TRUE(PumpUntil([] { return korvel::webkit::LiveWebViews() == 0; }, kPatience));
}

INSTANTIATE_TEST_SUITE_P(Ways, WebKitCloseTest,
                         ::testing::Values(CloseCase{"CloseBrowser", CloseWay::kCloseBrowser},
                                           CloseCase{"ParentDestroyed", CloseWay::kParentDestroyed},
                                           CloseCase{"EmbedderDestroysWindow", CloseWay::kEmbedderDestroysWindow}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

}  // namespace
