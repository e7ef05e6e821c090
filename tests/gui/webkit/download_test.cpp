// Downloads over WebKit: the handler's answer decides where the file goes,
// a real save dialog when asked for, progress then completion or
// cancellation, and the bytes on disk.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gtk_widgets.h"
#include "gui/support/pump.h"
#include "gui/support/test_servers.h"
#include "menus_client.h"
#include "webkit_fixture.h"

namespace korvel::testing {
namespace {

constexpr int kSize = 300000;  // Many pieces, so progress is seen before the end.

class DownloadTest : public ServedBrowserTest {
 protected:
  void SetUp() override {
    WebKitBrowserTest::SetUp();
    client_ = menus_;
  }

  // Opens the browser on the download itself: the response is an attachment.
  void StartDownload(const std::string& name) {
    const std::string url =
        Servers().Url("http", "/download/" + name + "?size=" + std::to_string(kSize) + "&pause_ms=5");
    ASSERT_TRUE(Open(url));
  }

  bool WaitForLine(const std::string& line) {
    return PumpUntil([&] { return menus_->SawLine(line); }, kPatience);
  }

  CefRefPtr<MenusClient> menus_ = new MenusClient();
  TempDir target_{"webkit-download-target"};
};

TEST_F(DownloadTest, AnsweredWithAPathArrivesWholeAfterProgress) {
  const std::filesystem::path file = target_.path() / "saved.bin";
  menus_->AnswerDownloads(file.string(), /*show_dialog=*/false);
  StartDownload("report.bin");
  ASSERT_TRUE(WaitForLine("complete " + std::to_string(kSize) + " 100"))
      << ::testing::PrintToString(menus_->lines());
  EXPECT_EQ(menus_->IndexOf("before report.bin"), 0);
  // Progress came before the end, never going backwards.
  const std::vector<long long> received = menus_->received();
  ASSERT_FALSE(received.empty());
  EXPECT_LT(received.front(), kSize);
  for (size_t i = 1; i < received.size(); ++i) EXPECT_LE(received[i - 1], received[i]);
  EXPECT_LT(menus_->IndexOf("update"), menus_->IndexOf("complete " + std::to_string(kSize) + " 100"));
  EXPECT_EQ(ReadFile(file), DownloadBytes(kSize));
  EXPECT_FALSE(menus_->SawLine("canceled"));
}

TEST_F(DownloadTest, SaveDialogDecides) {
  struct Case {
    const char* what;
    gint response;
    const char* typed_name;  // What the user types in the dialog.
  };
  const Case cases[] = {
      {"accepted under another name", GTK_RESPONSE_ACCEPT, "chosen.bin"},
      {"cancelled", GTK_RESPONSE_CANCEL, "unwanted.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir folder("webkit-download-dialog");
    menus_ = new MenusClient();
    client_ = menus_;
    menus_->AnswerDownloads((folder.path() / "offered.bin").string(), /*show_dialog=*/true);
    StartDownload("offered.bin");
    GtkWidget* dialog = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (dialog = FindSaveDialog()) != nullptr; }, kPatience));
    // The dialog offers the answered path's folder and name.
    // The chooser reads its folder in the background, as a user sees it fill.
    ASSERT_TRUE(PumpUntil(
        [&] {
          gchar* shown = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
          g_free(shown);
          return shown != nullptr;
        },
        kPatience));
    gchar* offered_folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
    EXPECT_EQ(std::filesystem::path(offered_folder ? offered_folder : ""), folder.path());
    g_free(offered_folder);
    gchar* offered_name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(dialog));
    EXPECT_STREQ(offered_name, "offered.bin");
    g_free(offered_name);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), c.typed_name);
    gtk_dialog_response(GTK_DIALOG(dialog), c.response);
    const std::filesystem::path typed = folder.path() / c.typed_name;
    if (c.response == GTK_RESPONSE_ACCEPT) {
      ASSERT_TRUE(WaitForLine("complete " + std::to_string(kSize) + " 100"))
          << ::testing::PrintToString(menus_->lines());
      EXPECT_EQ(ReadFile(typed), DownloadBytes(kSize));
    } else {
      ASSERT_TRUE(WaitForLine("canceled")) << ::testing::PrintToString(menus_->lines());
      EXPECT_FALSE(std::filesystem::exists(typed));
      EXPECT_FALSE(std::filesystem::exists(folder.path() / "offered.bin"));
    }
    EXPECT_EQ(FindSaveDialog(), nullptr);
    // Each case has a browser of its own.
    if (CefRefPtr<CefBrowser> browser = menus_->browser()) browser->GetHost()->CloseBrowser(true);
    PumpUntil([&] { return !menus_->browser(); }, kPatience);
  }
}

// A server may suggest a name longer than any file system takes: the dialog
// offers it cut to fit, extension kept, and saving under it works.
TEST_F(DownloadTest, OverlongSuggestedNameIsOfferedCutToFit) {
  const std::string stem(596, 'r');
  // Answered as the program answers: the suggested name, with the dialog.
  menus_->AnswerDownloads("", /*show_dialog=*/true);
  StartDownload(stem + ".bin");
  GtkWidget* dialog = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (dialog = FindSaveDialog()) != nullptr; }, kPatience));
  ASSERT_TRUE(menus_->SawLine("before " + stem + ".bin")) << ::testing::PrintToString(menus_->lines());
  gchar* offered = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(dialog));
  const std::string offered_name = offered != nullptr ? offered : "";
  g_free(offered);
  // 255 bytes, less room for WebKit's ".wkdownload" while the data arrives.
  EXPECT_EQ(offered_name, stem.substr(0, 240) + ".bin");

  ASSERT_TRUE(gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), target_.path().c_str()));
  ASSERT_TRUE(PumpUntil(
      [&] {
        gchar* shown = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
        const bool there = shown != nullptr && target_.path() == shown;
        g_free(shown);
        return there;
      },
      kPatience));
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(WaitForLine("complete " + std::to_string(kSize) + " 100")) << ::testing::PrintToString(menus_->lines());
  EXPECT_EQ(ReadFile(target_.path() / offered_name), DownloadBytes(kSize));
}

}  // namespace
}  // namespace korvel::testing
