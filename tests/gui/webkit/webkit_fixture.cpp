/*
 * Gives each WebKit test an engine of its own on a display shared by the whole process. The
 * display and the host window class are prepared once; SetUp then installs the backend,
 * initialises CEF and makes the two host windows. Open puts a browser into the child area, and the
 * wait functions pump messages until the client has recorded what they look for. TearDown goes the
 * other way: windows, engine, backend. ViewOf and StringProperty go past the client and read the
 * GTK widgets directly.
 */
#include "webkit_fixture.h"

#include <stdlib.h>

#include "engine/backend.h"
#include "gui/support/desktop.h"
#include "gui/support/pump.h"
#include "include/cef_app.h"
#include "korvel/webkit/backend.h"
#include "win32/native_handles.h"

namespace korvel::testing {
namespace {

constexpr wchar_t kHostClass[] = L"KorvelWebKitTestHost";

bool RegisterHostClass() {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  // Registering a name twice in one module fails, so a class that is already there counts as
  // success.
  if (::GetClassInfoExW(::GetModuleHandleW(nullptr), kHostClass, &existing)) return true;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &::DefWindowProcW;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.lpszClassName = kHostClass;
  return ::RegisterClassExW(&window_class) != 0;
}

// Prepares the process once, however many suites share the fixture: the
// display is opened a single time. Answers why it could not, or nothing.
std::string PrepareDesktop() {
  // The home folder and the variables are set before the display opens, because the accessibility
  // bridge reads its own while GTK initialises.
  UseHomeFolder(Home().path());
  // The accessibility bus would outlive the test holding its pipes.
  ::setenv("NO_AT_BRIDGE", "1", 1);
  ::setenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent", 1);
  std::string why;
  if (!UseGtkDisplay(&why)) return why.empty() ? "no GTK display" : why;
  if (!RegisterHostClass()) return "the host window class could not be registered";
  return {};
}

}  // namespace

// Answers null as long as the window holds no view. The type name must match exactly, so a
// subclass would not be found.
GtkWidget* ViewOf(CefRefPtr<CefBrowser> browser) {
  if (!browser) return nullptr;
  auto* area = static_cast<GtkWidget*>(win32::NativeWindowHandle(browser->GetHost()->GetWindowHandle()));
  if (area == nullptr || !GTK_IS_CONTAINER(area)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(area));
  GtkWidget* view = nullptr;
  for (GList* item = children; item != nullptr; item = item->next) {
    if (std::string(G_OBJECT_TYPE_NAME(item->data)) == "WebKitWebView") view = GTK_WIDGET(item->data);
  }
  // GTK hands over the list but not the widgets in it: only the list is freed, and the returned
  // view stays owned by its container.
  g_list_free(children);
  return view;
}

std::string StringProperty(GtkWidget* view, const char* name) {
  // g_object_get returns a copy that must be freed. A null property reads as an empty string.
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

void WebKitBrowserTest::SetUpTestSuite() {
  // Later suites reuse the first result, so a display that failed to open fails each of them with
  // the same reason.
  static const std::string problem = PrepareDesktop();
  ASSERT_TRUE(problem.empty()) << problem;
}

void WebKitBrowserTest::SetUp() {
  ASSERT_TRUE(server_.ok()) << server_.error();
  ASSERT_TRUE(cache_.ok());
  // The backend is set before CefInitialize and taken away only after CefShutdown, so it is there
  // for the engine's whole life.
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

void WebKitBrowserTest::TearDown() {
  if (::IsWindow(top_)) ::DestroyWindow(top_);
  // Destroying top_ takes the area and the browser's window along; shutdown waits until the client
  // has let go of its browser.
  PumpUntil([this] { return !client_->browser(); }, kPatience);
  CefShutdown();
  // Whatever the test left open, the engine's shutdown lets go of its view.
  EXPECT_TRUE(PumpUntil([] { return korvel::webkit::LiveWebViews() == 0; }, kPatience))
      << korvel::webkit::LiveWebViews() << " web views outlived the engine";
  engine::SetBackend(nullptr);
}

CefRefPtr<CefBrowser> WebKitBrowserTest::Open(const std::string& url) {
  CefWindowInfo info;
  info.SetAsChild(area_, RECT{0, 0, 800, 560});
  if (!CefBrowserHost::CreateBrowser(info, client_.get(), url, CefBrowserSettings(), nullptr, nullptr)) {
    return nullptr;
  }
  // The browser arrives later through the client; if it does not within kPatience, the result is
  // null.
  PumpUntil([this] { return client_->browser() != nullptr; }, kPatience);
  return client_->browser();
}

bool WebKitBrowserTest::WaitForEvent(const std::string& event) {
  return PumpUntil([&] { return client_->Saw(event); }, kPatience);
}

bool WebKitBrowserTest::WaitForPage(const std::string& path, const std::string& title) {
  // Events stay recorded, so a test loading a second page must call Clear first, or the first
  // page's "end 200" would satisfy this wait.
  return PumpUntil([&] { return client_->Saw("end 200") && client_->Saw("title " + title); }, kPatience) &&
         PumpUntil([&] { return !client_->browser()->IsLoading(); }, kPatience) &&
         client_->browser()->GetMainFrame()->GetURL().ToString() == server_.Url(path);
}

}  // namespace korvel::testing
