#include <gtest/gtest.h>

#include <string>

#include "browser/client_handler.h"
#include "korvel/sim/page_events.h"
#include "korvel/sim/records.h"
#include "ui/cef_webkit_ui.h"
#include "ui/win32_wnd.h"
#include "unit/ui/engine_fixture.h"

namespace {

static_assert(client::ClientHandler::CMD_SHOW_DEVTOOLS == 26500);

class DevToolsTest : public ui_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    korvel::sim::SetSite("https://a.test/", korvel::sim::SiteEntry::Page("<title>A</title>"));
    web_ = new CCefWebkitUI();
    web_->SetAttribute(L"url", L"https://a.test/");
    ASSERT_TRUE(OpenWindow(web_));
    ASSERT_TRUE(web_->GetBrowser());
  }
  void ChooseFromMenu(int command) {
    korvel::sim::ContextMenuRequest request;
    request.choose = command;
    korvel::sim::ShowContextMenu(web_->GetBrowser(), request);
    win32::RunUntilIdle();
  }

  CCefWebkitUI* web_ = nullptr;
};

TEST_F(DevToolsTest, MenuCommandOpensToolsInAWindowOwnedByThePaintWindow) {
  ChooseFromMenu(client::ClientHandler::CMD_SHOW_DEVTOOLS);
  HWND tools = web_->GetDevToolsWindow();
  ASSERT_TRUE(::IsWindow(tools));
  EXPECT_EQ(::GetWindow(tools, GW_OWNER), window_->GetHWND());
  wchar_t class_name[64] = {};
  ::GetClassNameW(tools, class_name, 64);
  EXPECT_EQ(std::wstring(class_name), CWin32Wnd::kClassName);
  EXPECT_TRUE(::IsWindowVisible(tools));
  EXPECT_TRUE(korvel::sim::Record(web_->GetBrowser()).devtools_open);

  ChooseFromMenu(client::ClientHandler::CMD_CLOSE_DEVTOOLS);
  EXPECT_FALSE(::IsWindow(tools));
  EXPECT_EQ(web_->GetDevToolsWindow(), nullptr);
  EXPECT_FALSE(korvel::sim::Record(web_->GetBrowser()).devtools_open);
}

TEST_F(DevToolsTest, ClosedNotificationClosesTheLiveWindow) {
  web_->DevToolsClosed();  // No tools window yet: nothing to close.
  win32::RunUntilIdle();
  EXPECT_EQ(web_->GetDevToolsWindow(), nullptr);
  ChooseFromMenu(client::ClientHandler::CMD_SHOW_DEVTOOLS);
  HWND tools = web_->GetDevToolsWindow();
  ASSERT_TRUE(::IsWindow(tools));
  web_->DevToolsClosed();
  EXPECT_EQ(web_->GetDevToolsWindow(), nullptr);
  EXPECT_TRUE(::IsWindow(tools)) << "the close travels through the queue";
  win32::RunUntilIdle();
  EXPECT_FALSE(::IsWindow(tools));
}

}  // namespace
