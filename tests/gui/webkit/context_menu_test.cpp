// The page's context menu over WebKit, opened by a real right click: the
// handler's edits reach the menu WebKit shows, its own item reports its
// command; and the developer tools shown into a window the test prepared.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gtk_widgets.h"
#include "gui/support/pump.h"
#include "menus_client.h"
#include "webkit_fixture.h"
#include "win32/native_handles.h"

namespace korvel::testing {
namespace {

constexpr int kCustomId = MENU_ID_USER_FIRST;
constexpr char kCustomLabel[] = "Custom item";

class ContextMenuTest : public WebKitBrowserTest {
 protected:
  void SetUp() override {
    WebKitBrowserTest::SetUp();
    client_ = menus_;
  }

  // Reached only when every handler before the test's let WebKit's menu be
  // shown.
  static gboolean RecordWebKitMenu(GtkWidget*, gpointer, GdkEvent*, gpointer, gpointer self) {
    static_cast<ContextMenuTest*>(self)->webkit_menu_seen_ = true;
    return FALSE;
  }

  void OpenPage() {
    ASSERT_TRUE(Open(server_.Url(PageServer::kPageOne)));
    ASSERT_TRUE(WaitForPage(PageServer::kPageOne, PageServer::kTitleOne));
    view_ = ViewOf(menus_->browser());
    ASSERT_NE(view_, nullptr);
    g_signal_connect(view_, "context-menu", G_CALLBACK(&ContextMenuTest::RecordWebKitMenu), this);
  }

  void RightClickView() { ClickAt(view_, 100, 100, 3); }

  CefRefPtr<MenusClient> menus_ = new MenusClient();
  GtkWidget* view_ = nullptr;
  bool webkit_menu_seen_ = false;
};

TEST_F(ContextMenuTest, EditedMenuIsShownAndItsOwnItemReportsItsCommand) {
  menus_->EditMenu(MENU_ID_RELOAD, kCustomId, kCustomLabel);
  OpenPage();
  RightClickView();
  GtkWidget* menu = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (menu = ShownMenu()) != nullptr; }, kPatience))
      << ::testing::PrintToString(menus_->lines());
  // WebKit offered its page menu under the engine's ids.
  const std::vector<int>& offered = menus_->offered_ids();
  EXPECT_NE(std::find(offered.begin(), offered.end(), MENU_ID_RELOAD), offered.end());
  EXPECT_NE(std::find(offered.begin(), offered.end(), MENU_ID_BACK), offered.end());
  EXPECT_TRUE(menus_->type_flags() & CM_TYPEFLAG_PAGE);
  EXPECT_FALSE(menus_->type_flags() & CM_TYPEFLAG_LINK);
  // The removed item is gone from WebKit's menu, the added one is last.
  EXPECT_TRUE(webkit_menu_seen_);
  const std::vector<std::string> labels = LabelsOf(menu);
  EXPECT_EQ(std::find(labels.begin(), labels.end(), "_Reload"), labels.end()) << ::testing::PrintToString(labels);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "_Back"), labels.end()) << ::testing::PrintToString(labels);
  ASSERT_GE(labels.size(), 2u);
  EXPECT_EQ(labels.back(), kCustomLabel);
  EXPECT_EQ(labels[labels.size() - 2], "-");

  GtkWidget* custom = ItemLabelled(menu, kCustomLabel);
  ASSERT_NE(custom, nullptr) << ::testing::PrintToString(labels);
  gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), custom, TRUE);
  ASSERT_TRUE(PumpUntil([&] { return menus_->SawLine("dismissed"); }, kPatience))
      << ::testing::PrintToString(menus_->lines());
  const int command = menus_->IndexOf("command " + std::to_string(kCustomId));
  ASSERT_GE(command, 0) << ::testing::PrintToString(menus_->lines());
  EXPECT_LT(command, menus_->IndexOf("dismissed"));
}

TEST_F(ContextMenuTest, EmptiedModelShowsNoMenu) {
  menus_->EditMenu(0, 0, "", /*clear=*/true);
  OpenPage();
  RightClickView();
  ASSERT_TRUE(PumpUntil([&] { return menus_->SawLine("before menu"); }, kPatience));
  // The engine's handler stopped the signal: WebKit got no menu to show.
  EXPECT_FALSE(webkit_menu_seen_);
  EXPECT_EQ(ShownMenu(), nullptr);
}

class DevToolsTest : public ContextMenuTest {
 protected:
  // The window the embedder prepares for the tools, as the program does.
  void PrepareWindow() {
    prepared_ = ::CreateWindowExW(0, L"KorvelWebKitTestHost", L"Developer tools", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  150, 150, 700, 500, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(prepared_, nullptr);
  }
  void TearDown() override {
    if (::IsWindow(prepared_)) ::DestroyWindow(prepared_);
    ContextMenuTest::TearDown();
  }

  bool ToolsInPrepared() {
    auto* native = static_cast<GtkWidget*>(win32::NativeWindowHandle(prepared_));
    return native != nullptr && HoldsWebView(native);
  }

  void ShowTools(CefRefPtr<CefBrowser> browser) {
    CefWindowInfo info;
    info.SetAsChild(prepared_, RECT{0, 0, 700, 500});
    browser->GetHost()->ShowDevTools(info, menus_.get(), CefBrowserSettings(), CefPoint(0, 0));
  }

  HWND prepared_ = nullptr;
};

TEST_F(DevToolsTest, ShownIntoThePreparedWindowAndClosedAgain) {
  OpenPage();
  PrepareWindow();
  CefRefPtr<CefBrowser> browser = menus_->browser();
  EXPECT_FALSE(browser->GetHost()->HasDevTools());
  ShowTools(browser);
  ASSERT_TRUE(PumpUntil([&] { return ToolsInPrepared(); }, kPatience));
  EXPECT_TRUE(browser->GetHost()->HasDevTools());
  // Showing them again only brings them forward: still one inspector.
  ShowTools(browser);
  EXPECT_TRUE(browser->GetHost()->HasDevTools());

  browser->GetHost()->CloseDevTools();
  ASSERT_TRUE(PumpUntil([&] { return !ToolsInPrepared(); }, kPatience));
  EXPECT_FALSE(browser->GetHost()->HasDevTools());
}

TEST_F(DevToolsTest, CloseWithTheirWindow) {
  OpenPage();
  PrepareWindow();
  CefRefPtr<CefBrowser> browser = menus_->browser();
  ShowTools(browser);
  ASSERT_TRUE(PumpUntil([&] { return ToolsInPrepared(); }, kPatience));
  ::DestroyWindow(prepared_);
  EXPECT_TRUE(PumpUntil([&] { return !browser->GetHost()->HasDevTools(); }, kPatience));
  // The page goes on working: tools can be opened again elsewhere.
  PrepareWindow();
  ShowTools(browser);
  EXPECT_TRUE(PumpUntil([&] { return ToolsInPrepared(); }, kPatience));
}

}  // namespace
}  // namespace korvel::testing
