// The program's own browser handler on the real engine, as a person uses the
// page: a download answered through the save dialog and followed by the
// program's message, and the page's context menu as the program edits it,
// whose items open the developer tools in the tools window and close them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gtk_widgets.h"
#include "gui/support/screenshot.h"
#include "gui/support/x_server.h"
#include "program_handler_fixture.h"
#include "win32/native_handles.h"

namespace korvel::testing {
namespace {

constexpr int kSize = 300000;

class ProgramPageTest : public ProgramHandlerTest {
 protected:
  void OpenPage(const std::string& title) {
    ASSERT_TRUE(OpenWithProgramHandler(servers().Url("http", "/page?title=" + title), RequestPolicySettings(),
                                       noting_.get()));
    ASSERT_TRUE(WaitForShown(title)) << ShownTitle();
    g_signal_connect(View(), "script-dialog", G_CALLBACK(&ProgramPageTest::RecordDialog), this);
  }

  // Notes each script dialog the page raises and lets WebKit show it.
  static gboolean RecordDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
    static_cast<ProgramPageTest*>(self)->dialogs_.push_back(webkit_script_dialog_get_message(dialog));
    return FALSE;
  }

  // Opens the page's context menu with a right click and waits until it shows.
  GtkWidget* OpenContextMenu() {
    ClickAt(GTK_WIDGET(View()), 100, 100, 3);
    GtkWidget* menu = nullptr;
    PumpUntil([&] { return (menu = ShownMenu()) != nullptr; }, kPatience);
    return menu;
  }

  bool ToolsInToolsWindow() {
    if (!::IsWindow(delegate_.tools_window_)) return false;
    auto* native = static_cast<GtkWidget*>(win32::NativeWindowHandle(delegate_.tools_window_));
    return native != nullptr && HoldsInspectorView(native);
  }

  // Whether the tools window's pixels on screen are more than a blank page.
  bool ToolsWindowShowsSomething() {
    RECT area{};
    if (!::GetWindowRect(delegate_.tools_window_, &area)) return false;
    XServer x_server;
    const std::vector<std::uint32_t> pixels =
        x_server.Pixels(area.left, area.top, area.right - area.left, area.bottom - area.top);
    return std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t rgb) { return rgb != 0xFFFFFF; });
  }

  // Chooses the menu's item labelled `label` as a user does, and waits
  // until the menu is gone.
  static void Choose(GtkWidget* menu, const std::string& label) {
    GtkWidget* item = ItemLabelled(menu, label);
    ASSERT_NE(item, nullptr) << label << " in " << ::testing::PrintToString(LabelsOf(menu));
    gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), item, TRUE);
    ASSERT_TRUE(PumpUntil([] { return ShownMenu() == nullptr; }, kPatience));
  }

  CefRefPtr<NotingHandler> noting_ = new NotingHandler(&delegate_);
  std::vector<std::string> dialogs_;
};

TEST_F(ProgramPageTest, DownloadGoesWhereTheSaveDialogSaysThenTheProgramSaysSo) {
  OpenPage("Downloads");
  TempDir folder("program-downloads");
  delegate_.browser_->GetMainFrame()->LoadURL(
      servers().Url("http", "/download/report.bin?size=" + std::to_string(kSize) + "&pause_ms=5"));
  GtkWidget* dialog = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (dialog = FindSaveDialog()) != nullptr; }, kPatience));
  // The program offers the server's name and no folder of its own.
  gchar* offered_name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(dialog));
  EXPECT_STREQ(offered_name, "report.bin");
  g_free(offered_name);
  ASSERT_TRUE(gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder.path().c_str()));
  // The chooser reads the folder in the background, as a user sees it fill.
  ASSERT_TRUE(PumpUntil(
      [&] {
        gchar* shown = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
        const bool there = shown != nullptr && folder.path() == shown;
        g_free(shown);
        return there;
      },
      kPatience));
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), "kept.bin");
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);

  const std::filesystem::path saved = folder.path() / "kept.bin";
  // The file as the user knows it, not the drive path the program sees.
  const std::string message = "File \"" + saved.string() + "\" downloaded successfully.";
  ASSERT_TRUE(PumpUntil([&] { return !dialogs_.empty(); }, kPatience));
  EXPECT_EQ(dialogs_, std::vector<std::string>{message});
  EXPECT_EQ(ReadFile(saved), DownloadBytes(kSize));
  // The page that started the download is still shown, the message over it.
  EXPECT_EQ(ShownTitle(), "Downloads");
  PumpFor(std::chrono::milliseconds(500));
  SaveScreenshot("program-download-message");
}

TEST_F(ProgramPageTest, ContextMenuItemsOpenAndCloseTheToolsInTheirWindow) {
  OpenPage("Inspected");
  GtkWidget* menu = OpenContextMenu();
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> labels = LabelsOf(menu);
  ASSERT_GE(labels.size(), 3u) << ::testing::PrintToString(labels);
  // WebKit's own items come first, then the program's two after a separator.
  const std::vector<std::string> tail(labels.end() - 3, labels.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"-", "显示开发者工具", "关闭开发者工具"}))
      << ::testing::PrintToString(labels);
  Choose(menu, "显示开发者工具");
  ASSERT_TRUE(PumpUntil([&] { return ToolsInToolsWindow(); }, kPatience));
  EXPECT_EQ(delegate_.tools_prepared_, 1);
  EXPECT_TRUE(delegate_.browser_->GetHost()->HasDevTools());
  // The inspector draws itself there, on screen.
  EXPECT_TRUE(PumpUntil([&] { return ToolsWindowShowsSomething(); }, kPatience));
  SaveScreenshot("program-developer-tools");

  // Shown again from the menu: the open tools come forward, no second window.
  menu = OpenContextMenu();
  ASSERT_NE(menu, nullptr);
  Choose(menu, "显示开发者工具");
  ASSERT_TRUE(PumpUntil([&] { return noting_->menu_commands_handled_ == 2; }, kPatience));
  EXPECT_EQ(delegate_.tools_prepared_, 1);
  EXPECT_TRUE(ToolsInToolsWindow());

  menu = OpenContextMenu();
  ASSERT_NE(menu, nullptr);
  const HWND tools_window = delegate_.tools_window_;
  Choose(menu, "关闭开发者工具");
  ASSERT_TRUE(PumpUntil([&] { return !delegate_.browser_->GetHost()->HasDevTools(); }, kPatience));
  EXPECT_EQ(delegate_.tools_closed_, 1);
  // The program closes the tools window once it is told.
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(tools_window); }, kPatience));
}

}  // namespace
}  // namespace korvel::testing
