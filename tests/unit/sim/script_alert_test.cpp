/*
 * Runs scripts in the main frame of a loaded browser and checks which of them the simulated engine
 * turns into alert messages. Every case is compared twice: before the loop runs, the recorded
 * code, script URL and start line must already be there, and after it the list of alerts must
 * match. In these cases a message appears only for a script that is one alert call with a
 * single-quoted string and a closing semicolon. A separate test sends a script to the frame of a
 * browser that has been closed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "unit/sim/sim_fixture.h"

namespace sim_test {
namespace {

using ::testing::ElementsAreArray;

class ScriptAlertTest : public SimTest {};

// `name` becomes the suffix of the gtest name, so it must be unique and alphanumeric. An empty
// `alerts` list means no alert at all, unlike a list holding one empty string.
struct AlertCase {
  const char* name;
  std::u16string script;
  std::vector<std::string> alerts;
};

class ScriptAlertCases : public ScriptAlertTest, public ::testing::WithParamInterface<AlertCase> {};

TEST_P(ScriptAlertCases, OnlyAWellFormedAlertShowsItsMessage) {
  const AlertCase& c = GetParam();
  CefRefPtr<CefBrowser> browser = LoadedBrowser("");
  browser->GetMainFrame()->ExecuteJavaScript(CefString(c.script), "https://script.test/", 7);
  const korvel::sim::BrowserRecord before_loop = korvel::sim::Record(browser);
  // Fatal on purpose, because the next lines index scripts[0].
  ASSERT_EQ(before_loop.scripts.size(), 1u);
  EXPECT_EQ(before_loop.scripts[0].code, CefString(c.script).ToString());
  EXPECT_EQ(before_loop.scripts[0].script_url, "https://script.test/");
  EXPECT_EQ(before_loop.scripts[0].start_line, 7);
  EXPECT_TRUE(before_loop.alerts.empty()) << "alerts show from the loop";
  RunLoop();
  EXPECT_THAT(korvel::sim::Record(browser).alerts, ElementsAreArray(c.alerts));
}

// C++ escapes resolve first: the literal a\\\\b reaches the engine as a\\b and shows as a\b.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptAlertCases,
    ::testing::Values(AlertCase{"Plain", u"alert('hello');", {"hello"}},
                      AlertCase{"EscapedQuote", u"alert('It\\'s done');", {"It's done"}},
                      AlertCase{"EscapedBackslash", u"alert('a\\\\b');", {"a\\b"}},
                      AlertCase{"Empty", u"alert('');", {""}},
                      AlertCase{"NonAscii", u"alert('禁止拖放 ü');", {"禁止拖放 ü"}},
                      AlertCase{"RawLineBreak", u"alert('one\ntwo');", {}},
                      AlertCase{"UnescapedQuote", u"alert('it's');", {}},
                      AlertCase{"OtherEscape", u"alert('a\\nb');", {}},
                      AlertCase{"TrailingGarbage", u"alert('x'); alert('y');", {}},
                      AlertCase{"MissingSemicolon", u"alert('x')", {}},
                      AlertCase{"Unterminated", u"alert('x", {}},
                      AlertCase{"OtherCode", u"document.title = 'x';", {}}),
    [](const ::testing::TestParamInfo<AlertCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptAlertTest, ScriptsOfAClosedBrowserAreNotRecorded) {
  CefRefPtr<CefBrowser> browser = LoadedBrowser("");
  CefRefPtr<CefFrame> frame = browser->GetMainFrame();
  browser->GetHost()->CloseBrowser(true);
  RunLoop();
  frame->ExecuteJavaScript("alert('late');", "", 0);
  RunLoop();
  EXPECT_TRUE(korvel::sim::Record(browser).scripts.empty());
  EXPECT_TRUE(korvel::sim::Record(browser).alerts.empty());
}

}  // namespace
}  // namespace sim_test
