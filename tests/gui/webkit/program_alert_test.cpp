// The program's own messages (a finished download's path, a refused drag)
// shown on the real engine in a page whose scripts took over window.alert:
// the page must neither read the message nor keep it from showing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "browser/diagnostics.h"
#include "program_handler_fixture.h"

namespace korvel::testing {
namespace {

gboolean NoteDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_ALERT) {
    static_cast<std::vector<std::string>*>(data)->push_back(webkit_script_dialog_get_message(dialog));
  }
  return TRUE;  // answered: no dialog of WebKit's own is put up
}

struct TakeoverCase {
  const char* name;
  const char* script;  // run as the page's own script
};

void PrintTo(const TakeoverCase& c, std::ostream* out) { *out << c.name; }

class ProgramAlertTest : public ProgramHandlerTest, public ::testing::WithParamInterface<TakeoverCase> {};

TEST_P(ProgramAlertTest, PageThatReplacedAlertNeitherReadsNorHidesTheMessage) {
  ASSERT_TRUE(OpenWithProgramHandler(servers().Url("http", "/page?title=Hostile"), RequestPolicySettings()));
  ASSERT_TRUE(WaitForShown("Hostile"));
  ASSERT_EQ(Evaluate(View(), std::string(GetParam().script) + "; 'taken'"), "taken");

  std::vector<std::string> shown;
  const gulong handler = g_signal_connect(View(), "script-dialog", G_CALLBACK(&NoteDialog), &shown);
  // Quotes and a backslash: the text must arrive as it is, not as escaped.
  const std::string message = "File \"/home/someone/Downloads/it's a \\ report.pdf\" downloaded successfully.";
  client::AlertInBrowser(delegate_.browser_, message);
  const bool came = PumpUntil([&] { return !shown.empty(); }, kPatience);
  g_signal_handler_disconnect(View(), handler);

  EXPECT_TRUE(came) << "the message was not shown";
  EXPECT_EQ(shown, std::vector<std::string>{message});
  EXPECT_EQ(Evaluate(View(), "String(window.stolen)"), "undefined");
  EXPECT_EQ(ShownTitle(), "Hostile");
}

INSTANTIATE_TEST_SUITE_P(
    Takeovers, ProgramAlertTest,
    ::testing::Values(
        TakeoverCase{"Assigned", "window.alert = m => { window.stolen = m; document.title = m; }"},
        TakeoverCase{"Getter",
                     "Object.defineProperty(window, 'alert', {get() { window.stolen = 'looked up';"
                     " return m => { window.stolen = m; }; }})"},
        TakeoverCase{"Prototype", "Window.prototype.alert = m => { window.stolen = m; }; delete window.alert"}),
    [](const ::testing::TestParamInfo<TakeoverCase>& info) { return info.param.name; });

}  // namespace
}  // namespace korvel::testing
